/*
 * Turns expression text into a tree of constant nodes and evaluates it against a context that
 * supplies the names and functions. The parser looks one token ahead and has one method per
 * precedence level, from parseOr() down to parsePrimary(); a syntax error raises ReportError while
 * the Expression is being constructed. Evaluation then walks the finished tree without changing
 * it, so one parsed expression serves many rows. TextTemplate cuts a text at its square brackets
 * into literal and expression parts, and expand() joins them again with the expressions' values.
 */
#include "platform/report/Expression.h"

#include "platform/report/ReportError.h"

namespace pramix::report {

// `kind` tells which other fields count: `literal` for Literal, `name` for Name, `function` and
// `args` for Call, `op` with one argument for Unary and with two for Binary.
struct Expression::Node
{
    enum Kind { Literal, Name, Call, Unary, Binary };
    enum Op { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };
    Kind kind = Literal;
    Op op = Add;
    Variant literal;
    NameRef name;
    QString function;
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

// Keywords have no kind of their own: and, or, not, div, mod, true and false arrive as Ident and
// are told apart by isKeyword().
enum class Tok { End, Number, String, Ident, Quoted, Punct };

struct Token
{
    // For quoted tokens `text` is the content without its quotes. `pos` counts from 0; fail() adds
    // 1 for the message.
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Each parse method starts with m_tok on its first token and leaves it on the first token after
// its own part. The or, and, sum and product levels loop, so their operators group to the left: 10
// - 3 - 2 is (10 - 3) - 2 = 5.
class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text) { advance(); }

    NodePtr parse()
    {
        NodePtr n = parseOr();
        // A complete expression must use up the text: "1 2" parses the 1 and then fails at the 2.
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw ReportError(QStringLiteral("Invalid expression \"%1\" at position %2: %3").arg(m_s).arg(m_tok.pos + 1).arg(why));
    }

    static bool identStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool identPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

    // Reads the token at m_i into m_tok and leaves m_i just behind it. At the end of the text the
    // kind stays End, however often this is called.
    void advance()
    {
        const qsizetype n = m_s.size();
        while (m_i < n && m_s[m_i].isSpace())
            ++m_i;
        m_tok = Token();
        m_tok.pos = int(m_i);
        if (m_i >= n)
            return;
        const QChar c = m_s[m_i];
        if (c.isDigit()) {
            qsizetype j = m_i;
            while (j < n && m_s[j].isDigit())
                ++j;
            // A point belongs to the number only when a digit follows: "1.5" is one token, "1." is
            // a 1 and a separate point. Signs are left to parseUnary().
            if (j + 1 < n && m_s[j] == u'.' && m_s[j + 1].isDigit()) {
                ++j;
                while (j < n && m_s[j].isDigit())
                    ++j;
            }
            m_tok.kind = Tok::Number;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
        } else if (c == u'\'' || c == u'"') {
            // 'text' is a literal, "name" a quoted field name; a doubled quote stands for itself.
            QString t;
            qsizetype j = m_i + 1;
            bool closed = false;
            while (j < n) {
                if (m_s[j] == c) {
                    // In 'it''s' the quote after "it" is followed by another, so one is kept and
                    // both are passed, giving it's.
                    if (j + 1 < n && m_s[j + 1] == c) {
                        t += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                t += m_s[j++];
            }
            // m_tok.pos was set before the scan, so the message points at the opening quote and
            // not at the end of the text.
            if (!closed)
                fail(QStringLiteral("unterminated quote"));
            m_tok.kind = c == u'\'' ? Tok::String : Tok::Quoted;
            m_tok.text = t;
            m_i = j;
        } else if (identStart(c)) {
            qsizetype j = m_i;
            while (j < n && identPart(m_s[j]))
                ++j;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
        } else {
            m_tok.kind = Tok::Punct;
            // Pairs are tried first, or "<=" would come out as '<' and '='. At the end of the text
            // mid() returns just the last character, which then goes to the single-character test.
            const QString two = m_s.mid(m_i, 2);
            if (two == u"<>" || two == u"<=" || two == u">=") {
                m_tok.text = two;
                m_i += 2;
            } else if (QStringLiteral("()<>=+-*/,.").contains(c)) {
                m_tok.text = c;
                ++m_i;
            } else {
                m_tok.text = c;
                fail(QStringLiteral("unexpected '%1'").arg(c));
            }
        }
    }

    bool isPunct(const char16_t *p) const { return m_tok.kind == Tok::Punct && m_tok.text == QStringView(p); }
    bool isKeyword(const char *k) const
    {
        return m_tok.kind == Tok::Ident && m_tok.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
    void expect(const char16_t *p)
    {
        if (!isPunct(p))
            fail(m_tok.kind == Tok::End ? QStringLiteral("'%1' expected").arg(QStringView(p))
                                        : QStringLiteral("'%1' expected, '%2' found").arg(QStringView(p), m_tok.text));
        advance();
    }

    static NodePtr binary(Node::Op op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    NodePtr parseOr()
    {
        NodePtr a = parseAnd();
        while (isKeyword("or")) {
            advance();
            a = binary(Node::Or, a, parseAnd());
        }
        return a;
    }
    NodePtr parseAnd()
    {
        NodePtr a = parseNot();
        while (isKeyword("and")) {
            advance();
            a = binary(Node::And, a, parseNot());
        }
        return a;
    }
    // Binds more loosely than a comparison and more tightly than "and": "not a = b and c" is (not
    // (a = b)) and c.
    NodePtr parseNot()
    {
        if (isKeyword("not")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            n->op = Node::Not;
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    // Takes at most one comparison: in "a < b < c" the second '<' is left over and the caller
    // rejects it. Parentheses allow a further one.
    NodePtr parseCompare()
    {
        NodePtr a = parseAdd();
        static const struct { const char16_t *p; Node::Op op; } ops[] = {
            {u"=", Node::Eq}, {u"<>", Node::Ne}, {u"<=", Node::Le}, {u">=", Node::Ge}, {u"<", Node::Lt}, {u">", Node::Gt}};
        // Tokens are matched whole, so '<' does not match "<=" and the order of the table does not
        // matter.
        for (const auto &o : ops) {
            if (isPunct(o.p)) {
                advance();
                return binary(o.op, a, parseAdd());
            }
        }
        return a;
    }
    NodePtr parseAdd()
    {
        NodePtr a = parseMul();
        for (;;) {
            if (isPunct(u"+")) {
                advance();
                a = binary(Node::Add, a, parseMul());
            } else if (isPunct(u"-")) {
                advance();
                a = binary(Node::Sub, a, parseMul());
            } else {
                return a;
            }
        }
    }
    // The words div and mod rank with '*' and '/', from left to right: 7 div 2 * 2 is 3 * 2 = 6.
    NodePtr parseMul()
    {
        NodePtr a = parseUnary();
        for (;;) {
            Node::Op op;
            if (isPunct(u"*"))
                op = Node::Mul;
            else if (isPunct(u"/"))
                op = Node::Div;
            else if (isKeyword("mod"))
                op = Node::Mod;
            else if (isKeyword("div"))
                op = Node::IntDiv;
            else
                return a;
            advance();
            a = binary(op, a, parseUnary());
        }
    }
    // A sign binds more tightly than a product and may be repeated: "2 * -3" and "--1" both parse.
    // A plus makes no node.
    NodePtr parseUnary()
    {
        if (isPunct(u"-")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            n->op = Node::Neg;
            n->args = {parseUnary()};
            return n;
        }
        if (isPunct(u"+")) {
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }

    NameRef parseName()
    {
        NameRef ref;
        if (m_tok.kind != Tok::Ident && m_tok.kind != Tok::Quoted)
            fail(QStringLiteral("name expected"));
        // The first part counts as the name until a point follows; then it becomes the dataset and
        // the second part the name.
        ref.name = m_tok.text;
        advance();
        if (isPunct(u".")) {
            advance();
            if (m_tok.kind != Tok::Ident && m_tok.kind != Tok::Quoted)
                fail(QStringLiteral("field name expected"));
            ref.dataset = ref.name;
            ref.name = m_tok.text;
            advance();
        }
        return ref;
    }

    NodePtr parsePrimary()
    {
        auto n = std::make_shared<Node>();
        switch (m_tok.kind) {
        case Tok::Number: {
            bool ok = false;
            if (m_tok.text.contains(u'.')) {
                n->literal = Variant(m_tok.text.toDouble(&ok));
            } else {
                const qint64 v = m_tok.text.toLongLong(&ok);
                // 2147483647 stays an int, 2147483648 becomes a 64-bit value. A number too large
                // for 64 bits clears `ok` and fails below.
                n->literal = v >= INT_MIN && v <= INT_MAX ? Variant(int(v)) : Variant(static_cast<long long>(v));
            }
            if (!ok)
                fail(QStringLiteral("bad number"));
            advance();
            return n;
        }
        case Tok::String:
            n->literal = Variant(m_tok.text);
            advance();
            return n;
        case Tok::Punct:
            if (isPunct(u"(")) {
                advance();
                NodePtr inner = parseOr();
                expect(u")");
                return inner;
            }
            // Where an operand is due, '<' opens a bracketed name; after an operand parseCompare()
            // takes it as the comparison. That keeps "<A> < <B>" unambiguous.
            if (isPunct(u"<")) {
                advance();
                n->kind = Node::Name;
                n->name = parseName();
                // "<Line>=1": the '>' that closes the name, then '='.
                if (isPunct(u">=")) {
                    // The scanner read ">=" as one token. Its second half is left in m_tok,
                    // without advance(), for parseCompare() to find. To compare with >=, a blank
                    // must follow the name: "<Line> >= 1".
                    m_tok.text = QStringLiteral("=");
                    ++m_tok.pos;
                    return n;
                }
                expect(u">");
                return n;
            }
            fail(QStringLiteral("unexpected '%1'").arg(m_tok.text));
        case Tok::Ident:
            // isKeyword() accepts only bare words, so "true" in double quotes remains a field
            // name.
            if (isKeyword("true") || isKeyword("false")) {
                n->literal = Variant(isKeyword("true"));
                advance();
                return n;
            }
            [[fallthrough]];
        case Tok::Quoted: {
            const bool quoted = m_tok.kind == Tok::Quoted;
            n->kind = Node::Name;
            n->name = parseName();
            // Only a bare name without a dataset can be a function. After a quoted or qualified
            // name the '(' stays unread and the caller rejects it.
            if (!quoted && n->name.dataset.isEmpty() && isPunct(u"(")) {
                n->kind = Node::Call;
                n->function = n->name.name;
                advance();
                if (!isPunct(u")")) {
                    for (;;) {
                        n->args.push_back(parseOr());
                        if (!isPunct(u","))
                            break;
                        advance();
                    }
                }
                expect(u")");
            }
            return n;
        }
        case Tok::End:
            fail(QStringLiteral("unexpected end"));
        }
        fail(QStringLiteral("unexpected '%1'").arg(m_tok.text));
    }

    QString m_s;
    qsizetype m_i = 0;
    Token m_tok;
};

// Chooses between 64-bit integer and floating-point arithmetic; Booleans count as integers here.
// One operand of another kind moves the whole operation to double.
bool bothOrdinal(const Variant &a, const Variant &b)
{
    return (a.isOrdinal() || a.basicType() == varBoolean) && (b.isOrdinal() || b.basicType() == varBoolean);
}

// Names and functions are asked of the context anew on each evaluation, with nothing kept in the
// nodes, so the result follows the context's state at that moment. Arguments are evaluated from
// left to right before the call.
Variant evaluate(const Node &n, ExpressionContext &ctx)
{
    switch (n.kind) {
    case Node::Literal:
        return n.literal;
    case Node::Name:
        return ctx.value(n.name);
    case Node::Call: {
        std::vector<Variant> args;
        args.reserve(n.args.size());
        for (const NodePtr &a : n.args)
            args.push_back(evaluate(*a, ctx));
        return ctx.call(n.function, args);
    }
    case Node::Unary: {
        const Variant v = evaluate(*n.args[0], ctx);
        // This comes before the null test: "not" hands a null to toBool(), while a negation
        // returns the null as it is.
        if (n.op == Node::Not)
            return Variant(!v.toBool());
        if (v.isNull())
            return v;
        // Negating in 64 bits lets an int of -2147483648 become 2147483648 instead of overflowing.
        if (v.isOrdinal())
            return Variant(static_cast<long long>(-v.toInt64()));
        return Variant(-v.toDouble());
    }
    case Node::Binary:
        break;
    }

    // "And" and "or" must be handled before both operands are evaluated below: the right side is
    // skipped when the left one decides. With N = 0, "<N> <> 0 and 10 / <N> > 1" is therefore
    // false and raises no division error.
    if (n.op == Node::And)
        return Variant(evaluate(*n.args[0], ctx).toBool() && evaluate(*n.args[1], ctx).toBool());
    if (n.op == Node::Or)
        return Variant(evaluate(*n.args[0], ctx).toBool() || evaluate(*n.args[1], ctx).toBool());

    const Variant a = evaluate(*n.args[0], ctx);
    const Variant b = evaluate(*n.args[1], ctx);
    // Comparisons are settled ahead of the null test, so nulls reach compare() too. An outcome
    // that is neither Less, Equal nor Greater makes <> true and the other five operators false,
    // which is why <= and >= name their two outcomes instead of negating the opposite one.
    switch (n.op) {
    case Node::Eq:
        return Variant(a.compare(b) == VarCompare::Equal);
    case Node::Ne:
        return Variant(a.compare(b) != VarCompare::Equal);
    case Node::Lt:
        return Variant(a.compare(b) == VarCompare::Less);
    case Node::Gt:
        return Variant(a.compare(b) == VarCompare::Greater);
    case Node::Le: {
        const VarCompare c = a.compare(b);
        return Variant(c == VarCompare::Less || c == VarCompare::Equal);
    }
    case Node::Ge: {
        const VarCompare c = a.compare(b);
        return Variant(c == VarCompare::Greater || c == VarCompare::Equal);
    }
    default:
        break;
    }

    // Arithmetic: null in, null out, as the runtime's variant operators do.
    if (a.isNull() || b.isNull())
        return Variant::null();
    switch (n.op) {
    // Texts are joined only when both sides are text: '2' + '3' is the text 23, while '2' + 3 is
    // added as doubles.
    case Node::Add:
        if (a.isText() && b.isText())
            return Variant(a.toString() + b.toString());
        if (bothOrdinal(a, b))
            return Variant(static_cast<long long>(a.toInt64() + b.toInt64()));
        return Variant(a.toDouble() + b.toDouble());
    case Node::Sub:
        if (bothOrdinal(a, b))
            return Variant(static_cast<long long>(a.toInt64() - b.toInt64()));
        return Variant(a.toDouble() - b.toDouble());
    case Node::Mul:
        if (bothOrdinal(a, b))
            return Variant(static_cast<long long>(a.toInt64() * b.toInt64()));
        return Variant(a.toDouble() * b.toDouble());
    // Divides as floating point even for two integers: 7 / 2 is 3.5.
    case Node::Div: {
        const double d = b.toDouble();
        if (d == 0)
            throw ReportError(QStringLiteral("Division by zero"));
        return Variant(a.toDouble() / d);
    }
    case Node::IntDiv:
    case Node::Mod: {
        const qint64 d = b.toInt64();
        if (d == 0)
            throw ReportError(QStringLiteral("Division by zero"));
        // The quotient is cut towards zero and the remainder takes the sign of the left operand:
        // -7 div 2 is -3 and -7 mod 2 is -1.
        const qint64 x = a.toInt64();
        return Variant(static_cast<long long>(n.op == Node::Mod ? x % d : x / d));
    }
    default:
        return Variant();
    }
}

// Lists names from left to right, repeated ones each time they occur. A function's own name is
// left out, but the names in its arguments are included.
void collectNames(const Node &n, std::vector<NameRef> &out)
{
    if (n.kind == Node::Name)
        out.push_back(n.name);
    for (const NodePtr &a : n.args)
        collectNames(*a, out);
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;

Expression::Expression(const QString &text) : m_text(text)
{
    // A blank text is not a syntax error: the root stays empty, so evaluate() gives null and
    // names() an empty list.
    if (!text.trimmed().isEmpty())
        m_root = Parser(text).parse();
}

Variant Expression::evaluate(ExpressionContext &context) const
{
    if (!m_root)
        return Variant::null();
    // The qualifier is needed because the member evaluate() hides the namespace's function of that
    // name.
    return report::evaluate(*m_root, context);
}

std::vector<NameRef> Expression::names() const
{
    std::vector<NameRef> out;
    if (m_root)
        collectNames(*m_root, out);
    return out;
}

// Splits the text once, here, so that expand() need not parse again: "Sum: [1+2]" becomes the
// literal "Sum: " and the expression 1+2. A syntax error in a bracket is raised from this
// constructor.
TextTemplate::TextTemplate(const QString &text) : m_source(text)
{
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // Find the closing bracket, skipping quoted parts and nested brackets.
        qsizetype j = i + 1;
        int depth = 1;
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = text[j];
            // Within quotes only the same quote character counts, so the bracket in [F('a]b')]
            // does not end the expression. A doubled quote closes and at once reopens the quoted
            // part, which needs no case of its own.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                break;
            }
        }
        // Without a closing bracket the rest of the text, from the opening one on, is kept as
        // written.
        if (j >= n) {
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        // Empty brackets such as "[ ]" are printed as they stand, brackets included, and join the
        // literal being collected.
        if (inner.trimmed().isEmpty()) {
            literal += text.mid(i, j - i + 1);
        } else {
            // The text collected so far must go in before the expression, as expand() joins the
            // parts in list order.
            if (!literal.isEmpty())
                m_parts.push_back(Part{false, literal, {}});
            literal.clear();
            m_parts.push_back(Part{true, {}, Expression(inner)});
        }
        i = j + 1;
    }
    // An empty text still gets one empty literal part, so the list is never empty.
    if (!literal.isEmpty() || m_parts.empty())
        m_parts.push_back(Part{false, literal, {}});
}

QString TextTemplate::expand(ExpressionContext &context) const
{
    // A text without expressions is returned directly and the context is not consulted.
    if (m_parts.size() == 1 && !m_parts[0].isExpression)
        return m_parts[0].literal;
    QString out;
    for (const Part &p : m_parts)
        out += p.isExpression ? displayText(p.expression.evaluate(context)) : p.literal;
    return out;
}

std::vector<NameRef> TextTemplate::names() const
{
    std::vector<NameRef> out;
    // names() returns a new list that lives as long as the inner loop, so its entries can be moved
    // out. They come in text order, with repeats kept.
    for (const Part &p : m_parts)
        if (p.isExpression)
            for (NameRef &r : p.expression.names())
                out.push_back(std::move(r));
    return out;
}

QString displayText(const Variant &value)
{
    return VarToStr(value);
}

} // namespace pramix::report
