/*
 * Reads a report layout from JSON into a Template, checks it, copies it and finds its bands and
 * objects by name. Loading goes from load to fromJson, which descends through nested Readers; each
 * knows its path for messages and notes the keys it was asked for, so finish must come after the
 * last read. Links between bands stay names until all the bands exist, then become pointers, and
 * validate checks the result. The template owns its bands, while the links are plain pointers into
 * the same template, so a copy has to rebuild them. The first fault found ends the load with an
 * exception.
 */
#include "platform/report/Template.h"

#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RectObject.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace pramix::report {

namespace {

// Reads one JSON object, remembering where it is for the messages and which keys were used.
class Reader
{
public:
    Reader(const QJsonObject &object, QString path, const QString &source)
        : m_object(object), m_path(std::move(path)), m_source(source)
    {
    }

    // Names the faulty key by its full path: in the element bands[2], the key height gives
    // "bands[2].height". An empty key stands for the object itself. Being noreturn, it lets
    // callers end without a return value.
    [[noreturn]] void fail(const QString &key, const QString &why) const
    {
        const QString where = key.isEmpty() ? m_path : (m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key);
        throw ReportError(QStringLiteral("Layout %1: %2: %3").arg(m_source, where, why));
    }

    // Does not mark the key as used: a key that is only tested here and never read is still
    // refused by finish.
    bool has(const QString &key) const { return m_object.contains(key); }

    // The typed reads below go through here, which marks the key even when it is absent. A missing
    // key comes back as undefined, so callers can tell it from an explicit JSON null.
    QJsonValue raw(const QString &key)
    {
        m_used.insert(key);
        return m_object.value(key);
    }

    // The default applies only to a missing key; a value of another type, null included, is an
    // error. With required set, blank text is refused too, but the text returned is not trimmed.
    QString text(const QString &key, const QString &def = QString(), bool required = false)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined()) {
            if (required)
                fail(key, QStringLiteral("missing"));
            return def;
        }
        if (!v.isString())
            fail(key, QStringLiteral("text expected"));
        if (required && v.toString().trimmed().isEmpty())
            fail(key, QStringLiteral("must not be empty"));
        return v.toString();
    }

    // Both limits are inclusive. The default is returned unchecked and may lie outside them, as
    // when readFont passes 0 for a height that must be at least 1.
    double number(const QString &key, double def, double min = 0, double max = 1e6)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isDouble())
            fail(key, QStringLiteral("number expected"));
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < min || d > max)
            fail(key, QStringLiteral("%1 is out of range (%2 to %3)").arg(d).arg(min).arg(max));
        return d;
    }

    bool flag(const QString &key, bool def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(key, QStringLiteral("true or false expected"));
        return v.toBool();
    }

    QRgb color(const QString &key, QRgb def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        return parseColor(key, v);
    }

    // Three outcomes: a missing key gives the default, null gives no colour at all, and a string
    // is parsed. So a rect drops its outline with a null, not by leaving the key out.
    std::optional<QRgb> optionalColor(const QString &key, std::optional<QRgb> def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (v.isNull())
            return std::nullopt;
        return parseColor(key, v);
    }

    QRgb parseColor(const QString &key, const QJsonValue &v) const
    {
        const QString s = v.toString();
        if (!v.isString() || s.size() != 7 || s[0] != u'#')
            fail(key, QStringLiteral("colour \"#rrggbb\" expected"));
        bool ok = false;
        const uint rgb = s.mid(1).toUInt(&ok, 16);
        if (!ok)
            fail(key, QStringLiteral("colour \"#rrggbb\" expected"));
        // The file has no alpha, so full opacity is added: "#ff8000" becomes 0xffff8000.
        return 0xff000000u | rgb;
    }

    template<class T>
    T choice(const QString &key, T def, std::initializer_list<std::pair<const char *, T>> options)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        QStringList names;
        for (const auto &o : options) {
            // toString gives an empty string for a value that is not text, so a number or null
            // matches no option and ends in the error, which lists the accepted words.
            if (v.toString() == QLatin1String(o.first))
                return o.second;
            names << QLatin1String(o.first);
        }
        fail(key, QStringLiteral("one of %1 expected").arg(names.join(QStringLiteral(", "))));
    }

    // The child has its own set of used keys, so finish on the parent does not cover it and
    // whoever reads the child must finish it too. A missing key is an error here, which is why
    // callers test has first.
    Reader child(const QString &key)
    {
        const QJsonValue v = raw(key);
        if (!v.isObject())
            fail(key, QStringLiteral("object expected"));
        return Reader(v.toObject(), m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key, m_source);
    }

    QJsonArray array(const QString &key)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(key, QStringLiteral("list expected"));
        return v.toArray();
    }

    // Takes the array that array() returned for the same key; i must be within it. The index goes
    // into the path, so the first object of the third band is "bands[2].objects[0]".
    Reader element(const QString &key, const QJsonArray &array, int i) const
    {
        const QString path = QStringLiteral("%1[%2]").arg(m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key).arg(i);
        if (!array[i].isObject())
            throw ReportError(QStringLiteral("Layout %1: %2: object expected").arg(m_source, path));
        return Reader(array[i].toObject(), path, m_source);
    }

    // Refuses the keys that no reader asked for.
    void finish() const
    {
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!m_used.contains(it.key()))
                fail(it.key(), QStringLiteral("unknown key"));
    }

    const QString &path() const { return m_path; }

private:
    QJsonObject m_object;
    QString m_path;
    // A reference shared by the nested readers, so the string must outlive them; fromJson passes
    // its own parameter, which lasts for the whole load.
    const QString &m_source;
    QSet<QString> m_used;
};

// Whatever is left out comes from base, so a text whose font gives just bold keeps the family,
// size and colour of the layout's font.
Font readFont(Reader r, const Font &base)
{
    Font f = base;
    f.family = r.text(QStringLiteral("family"), base.family);
    if (r.has(QStringLiteral("size")) && r.has(QStringLiteral("height")))
        r.fail(QStringLiteral("height"), QStringLiteral("give the size or the height, not both"));
    f.size = r.number(QStringLiteral("size"), base.size, 1, 500);
    // A height counts pixels at 96 per inch and becomes points at 72 per inch: 16 turns into 12.
    // It replaces the inherited size set above, as both keys together were refused.
    if (r.has(QStringLiteral("height")))
        f.size = r.number(QStringLiteral("height"), 0, 1, 660) * 72.0 / 96.0;
    f.bold = r.flag(QStringLiteral("bold"), base.bold);
    f.italic = r.flag(QStringLiteral("italic"), base.italic);
    f.underline = r.flag(QStringLiteral("underline"), base.underline);
    f.color = r.color(QStringLiteral("color"), base.color);
    r.finish();
    return f;
}

Expression readExpression(Reader &r, const QString &key, bool required)
{
    // Read outside the try block, so its own failures, which already carry the path, are not
    // wrapped a second time.
    const QString text = r.text(key, QString(), required);
    try {
        return Expression(text);
    } catch (const ReportError &e) {
        // Expression is given only the text, not where it stands, so its message is raised again
        // with the key's path.
        r.fail(key, e.message());
    }
}

// Reads the type first, then the keys of that type, then those common to all objects. The finish
// at the end therefore also refuses keys of another type, such as lineWidth on a rect.
std::unique_ptr<ReportObject> readObject(Reader r, const Font &defaultFont)
{
    const QString type = r.text(QStringLiteral("type"), QString(), true);
    const QString name = r.text(QStringLiteral("name"), QString(), true);
    std::unique_ptr<ReportObject> object;
    if (type == u"text") {
        auto t = std::make_unique<TextObject>(name);
        try {
            t->setTemplateText(r.text(QStringLiteral("text")));
        } catch (const ReportError &e) {
            r.fail(QStringLiteral("text"), e.message());
        }
        t->setFont(r.has(QStringLiteral("font")) ? readFont(r.child(QStringLiteral("font")), defaultFont) : defaultFont);
        t->setHAlign(r.choice(QStringLiteral("hAlign"), HAlign::Left,
                              {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}}));
        t->setVAlign(r.choice(QStringLiteral("vAlign"), VAlign::Top,
                              {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}}));
        t->setWordWrap(r.flag(QStringLiteral("wordWrap"), true));
        t->setGrows(r.flag(QStringLiteral("grow"), false));
        t->setAllowHtml(r.flag(QStringLiteral("html"), false));
        if (r.has(QStringLiteral("frame"))) {
            Reader fr = r.child(QStringLiteral("frame"));
            Frame f;
            QString sides = fr.text(QStringLiteral("sides"), QStringLiteral("all"));
            // "all" is expanded so that one loop handles both forms: "lb" sets the left and bottom
            // sides, repeated letters change nothing, and an empty text gives a frame without
            // sides.
            if (sides == u"all")
                sides = QStringLiteral("ltrb");
            for (QChar c : sides) {
                if (c == u'l')
                    f.left = true;
                else if (c == u't')
                    f.top = true;
                else if (c == u'r')
                    f.right = true;
                else if (c == u'b')
                    f.bottom = true;
                else
                    fr.fail(QStringLiteral("sides"), QStringLiteral("letters of \"ltrb\" or \"all\" expected"));
            }
            f.width = fr.number(QStringLiteral("width"), f.width, 0, 50);
            f.color = fr.color(QStringLiteral("color"), f.color);
            fr.finish();
            t->setFrame(f);
        }
        t->setFill(r.optionalColor(QStringLiteral("fill"), std::nullopt));
        if (r.has(QStringLiteral("highlight"))) {
            Reader hr = r.child(QStringLiteral("highlight"));
            Highlight h;
            h.condition = readExpression(hr, QStringLiteral("condition"), true);
            h.fill = hr.optionalColor(QStringLiteral("fill"), std::nullopt);
            h.fontColor = hr.optionalColor(QStringLiteral("fontColor"), std::nullopt);
            hr.finish();
            t->setHighlight(h);
        }
        object = std::move(t);
    } else if (type == u"line") {
        auto l = std::make_unique<LineObject>(name);
        l->setLineWidth(r.number(QStringLiteral("lineWidth"), l->lineWidth(), 0, 50));
        l->setColor(r.color(QStringLiteral("color"), l->color()));
        object = std::move(l);
    } else if (type == u"rect") {
        auto s = std::make_unique<RectObject>(name);
        s->setFill(r.optionalColor(QStringLiteral("fill"), std::nullopt));
        s->setOutline(r.optionalColor(QStringLiteral("outline"), s->outline()));
        s->setOutlineWidth(r.number(QStringLiteral("outlineWidth"), s->outlineWidth(), 0, 50));
        object = std::move(s);
    } else if (type == u"picture") {
        auto p = std::make_unique<PictureObject>(name);
        p->setSource(r.text(QStringLiteral("dataset"), QString(), true), r.text(QStringLiteral("field"), QString(), true));
        p->setCentered(r.flag(QStringLiteral("center"), true));
        p->setFitted(r.flag(QStringLiteral("fit"), true));
        p->setKeepAspect(r.flag(QStringLiteral("keepAspect"), true));
        object = std::move(p);
    } else {
        r.fail(QStringLiteral("type"), QStringLiteral("one of text, line, rect, picture expected"));
    }
    // Lines may run up or left; everything else has a size.
    const double minSize = type == u"line" ? -1000 : 0;
    // A line from (10, 20) with a width of -5 ends at x = 5, which the lower limit of -1000
    // allows; the same width on a text is refused.
    object->setGeometry(r.number(QStringLiteral("left"), 0, -1000, 1000), r.number(QStringLiteral("top"), 0, -1000, 1000),
                        r.number(QStringLiteral("width"), 0, minSize, 1000),
                        r.number(QStringLiteral("height"), 0, minSize, 1000));
    object->setVisible(r.flag(QStringLiteral("visible"), true));
    r.finish();
    return object;
}

// The names that a band's link keys gave, held until all the bands are read, since a band may name
// one that comes later in the file. The path serves the error message. The pointer stays good
// because moving the unique_ptr into the template does not move the band.
struct PendingLinks
{
    Band *band;
    QString master;
    QString footer;
    QString child;
    QString path;
};

} // namespace

Template::Template() = default;
Template::~Template() = default;
Template::Template(Template &&) noexcept = default;
Template &Template::operator=(Template &&) noexcept = default;

// Bands are cloned without links first, as the links of the other template point to its own bands.
// A second pass finds each target by name, which needs all the clones in place and the names to be
// unique, as validate demands. A null link stays null.
Template::Template(const Template &other)
    : m_name(other.m_name), m_page(other.m_page), m_previewZoom(other.m_previewZoom),
      m_datasets(other.m_datasets), m_variables(other.m_variables)
{
    for (const auto &b : other.m_bands)
        m_bands.push_back(b->cloneUnlinked());
    auto same = [this](const Band *b) { return b ? findBand(b->name()) : nullptr; };
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        m_bands[i]->setMaster(same(other.m_bands[i]->master()));
        m_bands[i]->setFooter(same(other.m_bands[i]->footer()));
        m_bands[i]->setChild(same(other.m_bands[i]->child()));
    }
}

Template &Template::operator=(const Template &other)
{
    // The copy is built in full before the move assignment changes anything, so an exception while
    // copying leaves this template as it was.
    if (this != &other)
        *this = Template(other);
    return *this;
}

// The pointers come in layout order and remain owned by the template; they dangle once it is
// destroyed or assigned to.
std::vector<Band *> Template::bands() const
{
    std::vector<Band *> out;
    for (const auto &b : m_bands)
        out.push_back(b.get());
    return out;
}

// Takes the first match and returns null when there is none, so callers must test the result.
Band *Template::findBand(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

ReportObject *Template::findObject(const QString &name) const
{
    for (const auto &b : m_bands)
        if (ReportObject *o = b->findObject(name))
            return o;
    return nullptr;
}

// Takes ownership; the pointer must not be null. The reference returned survives later additions,
// as the vector holds pointers and the bands themselves do not move. Nothing is checked here, so
// call validate when the layout is complete.
Band &Template::addBand(std::unique_ptr<Band> band)
{
    m_bands.push_back(std::move(band));
    return *m_bands.back();
}

// Throws at the first fault and changes nothing. fromJson calls it once the links are set; a
// layout built in code needs the same order, since the checks follow the master, footer and child
// pointers.
void Template::validate() const
{
    auto fail = [this](const QString &why) {
        throw ReportError(QStringLiteral("Layout %1: %2").arg(m_name, why));
    };
    if (m_page.paperWidth <= 0 || m_page.paperHeight <= 0 || m_page.width() > 650 || m_page.height() > 650)
        fail(QStringLiteral("the paper size must be between 0 and 650 mm"));
    // Margins come off the size after orientation: A4 portrait with 105 on both the left and the
    // right leaves 210 - 105 - 105 = 0 and is refused.
    if (m_page.printableWidth() <= 0 || m_page.printableHeight() <= 0)
        fail(QStringLiteral("the margins leave no room to print"));

    QSet<QString> names;
    // Bands and objects share one set, so an object may not bear the name of a band either. Keys
    // are in lower case, so Total and TOTAL clash.
    auto unique = [&](const QString &name) {
        if (name.isEmpty())
            fail(QStringLiteral("a band or object has no name"));
        const QString key = name.toLower();
        if (names.contains(key))
            fail(QStringLiteral("the name %1 is used twice").arg(name));
        names.insert(key);
    };
    // Compares with the layout's own list only; whether a data source is bound to the name is not
    // looked at here.
    auto known = [&](const QString &dataset, const QString &who) {
        for (const QString &d : m_datasets)
            if (d.compare(dataset, Qt::CaseInsensitive) == 0)
                return;
        fail(QStringLiteral("%1 names the dataset %2, which the layout does not list").arg(who, dataset));
    };
    int pageHeaders = 0, pageFooters = 0, columnHeaders = 0;
    for (const auto &b : m_bands) {
        unique(b->name());
        if (b->height() < 0)
            fail(QStringLiteral("%1 has a negative height").arg(b->name()));
        switch (b->kind()) {
        case BandKind::PageHeader:
            ++pageHeaders;
            break;
        case BandKind::PageFooter:
            ++pageFooters;
            break;
        case BandKind::ColumnHeader:
            ++columnHeaders;
            break;
        case BandKind::MasterData:
            known(b->dataset(), b->name());
            break;
        case BandKind::DetailData:
            known(b->dataset(), b->name());
            if (!b->master() || !b->master()->isDataBand())
                fail(QStringLiteral("the detail band %1 needs a data band as its master").arg(b->name()));
            break;
        case BandKind::GroupHeader:
            if (!b->master() || !b->master()->isDataBand())
                fail(QStringLiteral("the group header %1 needs a data band as its master").arg(b->name()));
            if (b->condition().isEmpty())
                fail(QStringLiteral("the group header %1 has no condition").arg(b->name()));
            if (b->footer() && b->footer()->kind() != BandKind::GroupFooter)
                fail(QStringLiteral("the footer of %1 is not a group footer").arg(b->name()));
            break;
        case BandKind::GroupFooter:
        case BandKind::Child:
            break;
        }
        if (b->child() && b->child()->kind() != BandKind::Child)
            fail(QStringLiteral("the child of %1 is not a child band").arg(b->name()));
        // A chain of children must end.
        int steps = 0;
        // With n bands, a chain that ends takes fewer than n steps, so more than n means that a
        // band came up twice. Two bands that are each other's child reach step 3 and fail; without
        // the limit this loop would not end.
        for (const Band *c = b->child(); c; c = c->child())
            if (++steps > int(m_bands.size()))
                fail(QStringLiteral("the children of %1 form a loop").arg(b->name()));
        for (int i = 0; i < b->objectCount(); ++i) {
            const ReportObject &o = b->object(i);
            unique(o.name());
            if (o.kind() == ObjectKind::Picture)
                known(static_cast<const PictureObject &>(o).dataset(), o.name());
        }
    }
    // The same count for masters, made for each band, including the kinds for which the switch
    // asks for no master.
    for (const auto &b : m_bands) {
        int steps = 0;
        for (const Band *m = b->master(); m; m = m->master())
            if (++steps > int(m_bands.size()))
                fail(QStringLiteral("the masters of %1 form a loop").arg(b->name()));
    }
    if (pageHeaders > 1 || pageFooters > 1 || columnHeaders > 1)
        fail(QStringLiteral("a layout has at most one page header, column header and page footer"));
}

Template Template::fromJson(const QByteArray &json, const QString &source)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ReportError(QStringLiteral("Layout %1: not valid JSON at offset %2: %3")
                              .arg(source)
                              .arg(error.offset)
                              .arg(error.errorString()));
    if (!doc.isObject())
        throw ReportError(QStringLiteral("Layout %1: an object expected").arg(source));

    Template t;
    Reader root(doc.object(), QString(), source);
    t.m_name = root.text(QStringLiteral("name"), QString(), true);

    if (root.has(QStringLiteral("page"))) {
        Reader p = root.child(QStringLiteral("page"));
        PageSettings &s = t.m_page;
        s.name = p.text(QStringLiteral("name"), s.name);
        if (p.has(QStringLiteral("paper")) && (p.has(QStringLiteral("width")) || p.has(QStringLiteral("height"))))
            p.fail(QStringLiteral("paper"), QStringLiteral("give the paper or its width and height, not both"));
        // Letter is also the base when only one of width and height is given: a width of 100 alone
        // leaves the height at 279.4.
        const QString paper = p.text(QStringLiteral("paper"), QStringLiteral("Letter"));
        if (paper == u"Letter") {
            s.paperWidth = 215.9;
            s.paperHeight = 279.4;
        } else if (paper == u"A4") {
            s.paperWidth = 210;
            s.paperHeight = 297;
        } else if (paper == u"Legal") {
            s.paperWidth = 215.9;
            s.paperHeight = 355.6;
        } else {
            p.fail(QStringLiteral("paper"), QStringLiteral("one of Letter, A4, Legal expected"));
        }
        s.paperWidth = p.number(QStringLiteral("width"), s.paperWidth, 1, 650);
        s.paperHeight = p.number(QStringLiteral("height"), s.paperHeight, 1, 650);
        // Sizes are kept as in portrait; landscape only sets the flag and PageSettings swaps them
        // on reading, so A4 turned this way is 297 wide and 210 high.
        s.landscape = p.choice(QStringLiteral("orientation"), false, {{"portrait", false}, {"landscape", true}});
        // Read raw because it may be one number for all four sides or an object. Left out, the
        // sides keep the 10 mm of PageSettings; in an object, each omitted side gets 10 as well.
        const QJsonValue margins = p.raw(QStringLiteral("margins"));
        if (margins.isDouble()) {
            const double m = margins.toDouble();
            if (m < 0 || m > 300)
                p.fail(QStringLiteral("margins"), QStringLiteral("out of range"));
            s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = m;
        } else if (margins.isObject()) {
            Reader m(margins.toObject(), p.path() + QStringLiteral(".margins"), source);
            s.marginLeft = m.number(QStringLiteral("left"), 10, 0, 300);
            s.marginTop = m.number(QStringLiteral("top"), 10, 0, 300);
            s.marginRight = m.number(QStringLiteral("right"), 10, 0, 300);
            s.marginBottom = m.number(QStringLiteral("bottom"), 10, 0, 300);
            m.finish();
        } else if (!margins.isUndefined()) {
            p.fail(QStringLiteral("margins"), QStringLiteral("number or object expected"));
        }
        s.onBeforePrint = p.text(QStringLiteral("onBeforePrint"));
        s.onAfterPrint = p.text(QStringLiteral("onAfterPrint"));
        p.finish();
    }
    if (root.has(QStringLiteral("preview"))) {
        Reader p = root.child(QStringLiteral("preview"));
        t.m_previewZoom = p.number(QStringLiteral("zoom"), 100, 10, 1000);
        p.finish();
    }
    Font defaultFont;
    // Must precede the bands, whose texts start from this font.
    if (root.has(QStringLiteral("font")))
        defaultFont = readFont(root.child(QStringLiteral("font")), defaultFont);

    const QJsonArray datasets = root.array(QStringLiteral("datasets"));
    for (int i = 0; i < datasets.size(); ++i) {
        if (!datasets[i].isString() || datasets[i].toString().isEmpty())
            root.fail(QStringLiteral("datasets[%1]").arg(i), QStringLiteral("name expected"));
        t.m_datasets << datasets[i].toString();
    }
    const QJsonArray variables = root.array(QStringLiteral("variables"));
    for (int i = 0; i < variables.size(); ++i) {
        Reader v = root.element(QStringLiteral("variables"), variables, i);
        VariableDecl d;
        d.name = v.text(QStringLiteral("name"), QString(), true);
        d.category = v.text(QStringLiteral("category"));
        v.finish();
        t.m_variables.push_back(d);
    }

    std::vector<PendingLinks> links;
    const QJsonArray bands = root.array(QStringLiteral("bands"));
    for (int i = 0; i < bands.size(); ++i) {
        Reader b = root.element(QStringLiteral("bands"), bands, i);
        const QString name = b.text(QStringLiteral("name"), QString(), true);
        // Child is only a filler here for a missing kind, which the test below refuses before a
        // band is made.
        const BandKind kind = b.choice(QStringLiteral("kind"), BandKind::Child,
                                       {{"pageHeader", BandKind::PageHeader},
                                        {"columnHeader", BandKind::ColumnHeader},
                                        {"pageFooter", BandKind::PageFooter},
                                        {"groupHeader", BandKind::GroupHeader},
                                        {"groupFooter", BandKind::GroupFooter},
                                        {"masterData", BandKind::MasterData},
                                        {"detailData", BandKind::DetailData},
                                        {"child", BandKind::Child}});
        if (!b.has(QStringLiteral("kind")))
            b.fail(QStringLiteral("kind"), QStringLiteral("missing"));
        auto band = std::make_unique<Band>(kind, name);
        band->setHeight(b.number(QStringLiteral("height"), 0, 0, 650));
        band->setVisible(b.flag(QStringLiteral("visible"), true));
        band->setStretches(b.flag(QStringLiteral("stretch"), false));
        band->setAllowsSplit(b.flag(QStringLiteral("allowSplit"), false));
        band->setOnBeforePrint(b.text(QStringLiteral("onBeforePrint")));
        band->setOnAfterPrint(b.text(QStringLiteral("onAfterPrint")));
        PendingLinks l{band.get(), {}, {}, b.text(QStringLiteral("child")), b.path()};
        const bool data = kind == BandKind::MasterData || kind == BandKind::DetailData;
        // dataset, master, condition, footer and startNewPage are read only for the kinds that use
        // them, so on other bands finish refuses them.
        if (data)
            band->setDataset(b.text(QStringLiteral("dataset"), QString(), true));
        if (kind == BandKind::DetailData || kind == BandKind::GroupHeader)
            l.master = b.text(QStringLiteral("master"), QString(), true);
        if (kind == BandKind::GroupHeader) {
            band->setCondition(readExpression(b, QStringLiteral("condition"), true));
            l.footer = b.text(QStringLiteral("footer"));
            band->setStartsNewPage(b.flag(QStringLiteral("startNewPage"), false));
        }
        const QJsonArray objects = b.array(QStringLiteral("objects"));
        for (int j = 0; j < objects.size(); ++j)
            band->addObject(readObject(b.element(QStringLiteral("objects"), objects, j), defaultFont));
        b.finish();
        links.push_back(l);
        t.m_bands.push_back(std::move(band));
    }
    // Comes after all the root keys have been asked for; earlier, it would refuse those still to
    // be read, such as bands, as unknown.
    root.finish();

    for (const PendingLinks &l : links) {
        // An empty name means no link and gives null; a name without a band is an error that cites
        // the path kept with the link. The return type is spelled out because nullptr and a Band
        // pointer would not deduce to one type.
        auto resolve = [&](const QString &name, const char *key) -> Band * {
            if (name.isEmpty())
                return nullptr;
            Band *target = t.findBand(name);
            if (!target)
                throw ReportError(QStringLiteral("Layout %1: %2.%3: no band named %4")
                                      .arg(source, l.path, QLatin1String(key), name));
            return target;
        };
        l.band->setMaster(resolve(l.master, "master"));
        l.band->setFooter(resolve(l.footer, "footer"));
        l.band->setChild(resolve(l.child, "child"));
    }
    try {
        t.validate();
    } catch (const ReportError &e) {
        // validate knows only the layout's name, so the source is added to its message in
        // brackets.
        throw ReportError(QStringLiteral("%1 (%2)").arg(e.message(), source));
    }
    return t;
}

// The path also serves as the source in the messages from fromJson. A file that does not open
// raises InOutError, whereas faults in its content raise ReportError.
Template Template::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Cannot open the layout %1: %2").arg(path, file.errorString()));
    return fromJson(file.readAll(), path);
}

} // namespace pramix::report
