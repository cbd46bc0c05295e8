#pragma once

#include "platform/report/Band.h"
#include "platform/report/TextObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pramix::report {

struct PageSettings
{
    QString name = QStringLiteral("Page1");
    double paperWidth = 215.9;  // mm, as in portrait
    double paperHeight = 279.4;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QString onBeforePrint;  // once, before the first band
    QString onAfterPrint;   // once, after the last band

    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
    double printableWidth() const { return width() - marginLeft - marginRight; }
    double printableHeight() const { return height() - marginTop - marginBottom; }
};

struct VariableDecl
{
    QString name;
    QString category;
};

// A layout: page settings, the report datasets it walks by name, its declared variables, and
// its bands with their objects. Loaded from a JSON file (a file path or a Qt resource path)
// or built in code. Copies are deep: a report run works on its own copy.
//
// The file (units: millimetres; colours "#rrggbb"; every key optional unless marked; unknown
// keys are refused so that a misspelt key cannot pass unnoticed):
//   { "name": text (required),
//     "page": { "name": "Page1", "paper": "Letter" | "A4" | "Legal", or "width" and "height",
//               "orientation": "portrait" | "landscape",
//               "margins": number | { "left", "top", "right", "bottom" } (default 10),
//               "onBeforePrint": procedure, "onAfterPrint": procedure },
//     "preview": { "zoom": percent (100) },
//     "font": font (default of every text: Arial 10 pt),
//     "datasets": [ name, ... ],
//     "variables": [ { "name": text (required), "category": text }, ... ],
//     "bands": [ band, ... ] }
//   band: { "name" (required), "kind" (required): "pageHeader" | "columnHeader" | "pageFooter" |
//             "groupHeader" | "groupFooter" | "masterData" | "detailData" | "child",
//           "height", "visible" (true), "stretch" (false), "allowSplit" (false),
//           "dataset": name (data bands, required), "master": band (detailData and groupHeader,
//           required), "condition": expression (groupHeader, required), "footer": band
//           (groupHeader), "startNewPage" (groupHeader), "child": band,
//           "onBeforePrint", "onAfterPrint": procedure names, "objects": [ object, ... ] }
//   Group headers of one master nest in the order they are listed, the outer one first.
//   object: { "type" (required): "text" | "line" | "rect" | "picture", "name" (required),
//             "left", "top", "width", "height", "visible" (true), and by type:
//     text:    "text" (with "[expression]" parts), "font", "hAlign": "left" | "center" | "right",
//              "vAlign": "top" | "center" | "bottom", "wordWrap" (true), "grow" (false: grows
//              only in a band that stretches), "html" (false: <b> <i> <u> when true),
//              "frame": { "sides": any of "ltrb" or "all", "width", "color" }, "fill": colour,
//              "highlight": { "condition": expression, "fill": colour, "fontColor": colour }
//     line:    "lineWidth" (0.26), "color"; it runs from (left, top) to (left+width, top+height)
//     rect:    "fill": colour, "outline": colour or null for none (black), "outlineWidth" (0.26)
//     picture: "dataset", "field" (a blob field), "center" (true), "fit" (true), "keepAspect" (true)
//   font: { "family" ("Arial"), "size": points, or "height": pixels at 96 per inch,
//           "bold", "italic", "underline", "color" }
// Names of bands and objects are unique within a layout (letter case ignored).
class Template
{
public:
    Template();
    ~Template();
    Template(const Template &other);
    Template &operator=(const Template &other);
    Template(Template &&) noexcept;
    Template &operator=(Template &&) noexcept;

    // Raise ReportError naming the source and the faulty key; InOutError when the file cannot
    // be read.
    static Template load(const QString &path);
    static Template fromJson(const QByteArray &json, const QString &source = QString());

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    PageSettings &page() { return m_page; }
    const PageSettings &page() const { return m_page; }
    double previewZoom() const { return m_previewZoom; }
    void setPreviewZoom(double percent) { m_previewZoom = percent; }
    const QStringList &datasets() const { return m_datasets; }
    void setDatasets(const QStringList &names) { m_datasets = names; }
    const std::vector<VariableDecl> &variables() const { return m_variables; }
    void addVariable(const VariableDecl &v) { m_variables.push_back(v); }

    std::vector<Band *> bands() const;
    Band *findBand(const QString &name) const;
    ReportObject *findObject(const QString &name) const;
    Band &addBand(std::unique_ptr<Band> band);

    // Checks the links and settings of a layout built in code; load() does it too.
    void validate() const;

private:
    QString m_name;
    PageSettings m_page;
    double m_previewZoom = 100;
    QStringList m_datasets;
    std::vector<VariableDecl> m_variables;
    std::vector<std::unique_ptr<Band>> m_bands;
};

} // namespace pramix::report
