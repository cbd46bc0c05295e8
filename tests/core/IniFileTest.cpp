/*
 * Runs IniFile against a real file in a temporary folder: lookups that ignore case, edits that
 * leave other lines alone, and reads that notice changes made from outside. The fixture gives each
 * test its own folder and a path where no file exists yet. Its write and contents go around
 * IniFile and handle raw bytes, so a test can set up an exact file and compare the result byte by
 * byte. The comparisons are made while the IniFile is still alive, so each edit must reach the
 * disk at once.
 */
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"

#include "CoreTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pramix;

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Replaces the whole file. It is opened without text mode, so line endings and a byte order
    // mark land on disk as given, and it is closed on return, before IniFile reads it.
    QString write(const QByteArray &content)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    // A file that can't be opened gives an empty array, so a missing file and an empty one look
    // alike here.
    QByteArray contents() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay declared before path, which is built from it; members are initialized in the order
    // of declaration. The folder is deleted together with the fixture.
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/textos.ini");
};

// Holds a comment, blanks around a key and its value, quoted blanks, an empty value, commas, and
// one key in two sections. A change here also has to be made in the expected text of
// WritingKeepsTheRestOfTheFile.
const QByteArray sample = "; colores de la grilla\n"
                          "[GRILLA]\n"
                          "ColorFilaA=clWhite\n"
                          "  ColorFoco = $00FF8000  \n"
                          "\n"
                          "[MONTO0]\n"
                          "unidades=PESOS\n"
                          "Centavos=\"  CENTAVOS \"\n"
                          "terminal=\n"
                          "lista=uno,dos, tres\n"
                          "formato_centavo=U/100\n"
                          "ColorFilaA=duplicada\n"
                          "\n"
                          "[Version]\n"
                          "MSSQL=2008\n";

} // namespace

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase)
{
    write(sample);
    const IniFile ini(path);
    // The default is a text found nowhere in the file, which tells an absent key from an empty
    // one: "terminal" gives "" and "unidad" gives the default. "unidad" is also the start of
    // "unidades", so names have to match whole.
    struct Case
    {
        const char *section, *key, *expected;
    } cases[] = {
        {"GRILLA", "ColorFilaA", "clWhite"},
        {"grilla", "colorfilaa", "clWhite"},
        {"GRILLA", "COLORFOCO", "$00FF8000"},       // blanks around key and value go
        {"MONTO0", "Centavos", "  CENTAVOS "},      // quotes keep what they enclose
        {"MONTO0", "terminal", ""},                 // present but empty: not the default
        {"MONTO0", "lista", "uno,dos, tres"},       // no list splitting
        {"MONTO0", "ColorFilaA", "duplicada"},      // keys belong to their own section
        {"VERSION", "mssql", "2008"},
        {"MONTO0", "unidad", "<default>"},
        {"AYUDAS", "NM", "<default>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("monto0")));
    // "MONTO" is only the start of "MONTO0", and section names must match whole too.
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("MONTO")));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Grilla"), QStringLiteral("colorfoco")));
    // Names come back in file order and in the file's own spelling.
    EXPECT_EQ(ini.readSection(QStringLiteral("GRILLA")), (QStringList{QStringLiteral("ColorFilaA"), QStringLiteral("ColorFoco")}));
    EXPECT_EQ(ini.readSections(),
              (QStringList{QStringLiteral("GRILLA"), QStringLiteral("MONTO0"), QStringLiteral("Version")}));
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    // No file was written, and building the object on a missing one is no error; lookups simply
    // fall back to the default.
    const IniFile ini(path);
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65")),
              QStringLiteral("65"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("VERSION")));
}

TEST_F(IniFileTest, WritingKeepsTheRestOfTheFile)
{
    write(sample);
    IniFile ini(path);
    // The key is found in spite of the other case. Only its value changes, and the line keeps the
    // spelling "ColorFilaA".
    ini.writeString(QStringLiteral("grilla"), QStringLiteral("COLORFILAA"), QStringLiteral("clInfoBk"));
    // A new key goes after the last entry of its section, before the blank line that parts it from
    // [MONTO0]. The indented ColorFoco line keeps its blanks.
    ini.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB"), QStringLiteral("clSkyBlue"));
    // An unknown section is added at the end of the file with its header.
    ini.writeString(QStringLiteral("AYUDAS"), QStringLiteral("NM"), QStringLiteral("nomina.chm"));
    EXPECT_EQ(contents(), QByteArray("; colores de la grilla\n"
                                     "[GRILLA]\n"
                                     "ColorFilaA=clInfoBk\n"
                                     "  ColorFoco = $00FF8000  \n"
                                     "ColorFilaB=clSkyBlue\n"
                                     "\n"
                                     "[MONTO0]\n"
                                     "unidades=PESOS\n"
                                     "Centavos=\"  CENTAVOS \"\n"
                                     "terminal=\n"
                                     "lista=uno,dos, tres\n"
                                     "formato_centavo=U/100\n"
                                     "ColorFilaA=duplicada\n"
                                     "\n"
                                     "[Version]\n"
                                     "MSSQL=2008\n"
                                     "[AYUDAS]\n"
                                     "NM=nomina.chm\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("AYUDAS"), QStringLiteral("nm"), QString()), QStringLiteral("nomina.chm"));
}

TEST_F(IniFileTest, RoundTripKeepsUtf8LineEndingsAndByteOrderMark)
{
    // The byte order mark has to be skipped or the first line would not be seen as a section
    // header, yet it must still be there after a write. The added line takes the CRLF ending used
    // in the file.
    write("\xEF\xBB\xBF[MONTO0]\r\nunidades=AÑOS\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("MONTO0"), QStringLiteral("unidades"), QString()), QStringLiteral("AÑOS"));
    ini.writeString(QStringLiteral("MONTO0"), QStringLiteral("Centavos"), QStringLiteral("céntimos"));
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF[MONTO0]\r\nunidades=AÑOS\r\nCentavos=céntimos\r\n"));

    // These characters mean something elsewhere in the file but not inside a value. Only the first
    // "=" splits a line, so "clave=a=b;c" reads back as "a=b;c". The empty value must come back
    // empty and not as the default.
    const QString values[] = {QStringLiteral("a=b;c"), QStringLiteral("[x]"), QStringLiteral("100%"),
                              QStringLiteral("ñandú"), QString()};
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        // Each round overwrites the same key, so the new value must replace the old one and be
        // visible at once to the same object.
        ini.writeString(QStringLiteral("Otros"), QStringLiteral("clave"), v);
        EXPECT_EQ(ini.readString(QStringLiteral("otros"), QStringLiteral("CLAVE"), QStringLiteral("<none>")), v);
    }
}

TEST_F(IniFileTest, CreatesTheFileAndRemovesEntries)
{
    IniFile ini(path);
    // The first write creates the file, the section and the key together.
    ini.writeString(QStringLiteral("A"), QStringLiteral("k1"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("2"));
    ini.addSection(QStringLiteral("B"));
    // The name matches the existing "B" without regard to case, so no second header appears.
    ini.addSection(QStringLiteral("b"));
    EXPECT_EQ(contents(), QByteArray("[A]\nk1=1\nk2=2\n[B]\n"));
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("K1"));
    // The header line goes as well, and the entries of [A] stay.
    ini.eraseSection(QStringLiteral("B"));
    EXPECT_EQ(contents(), QByteArray("[A]\nk2=2\n"));
}

TEST_F(IniFileTest, RefusesEntriesThatWouldChangeTheFileStructure)
{
    write(sample);
    IniFile ini(path);
    // Each of these would read back as something else. The line break would open a section
    // [AYUDAS], the key "a=b" would come back as key "a" with the value "b=1", ";k" would be a
    // comment, and the bracket would end the section name early. A blank key counts as empty.
    struct Case
    {
        const char *name;
        QString section, key, value;
    } cases[] = {
        {"line break in a value", QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA"), QStringLiteral("x\n[AYUDAS]")},
        {"carriage return in a value", QStringLiteral("GRILLA"), QStringLiteral("k"), QStringLiteral("x\rNM=y")},
        {"equals sign in a key", QStringLiteral("GRILLA"), QStringLiteral("a=b"), QStringLiteral("1")},
        {"empty key", QStringLiteral("GRILLA"), QStringLiteral(" "), QStringLiteral("1")},
        {"bracket in a section", QStringLiteral("A]B"), QStringLiteral("k"), QStringLiteral("1")},
        {"comment key", QStringLiteral("GRILLA"), QStringLiteral(";k"), QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused entry raises the error of a failed write, with the path of the file in the
        // message.
        EXPECT_EQ(coretest::messageOf<InOutError>([&] { ini.writeString(c.section, c.key, c.value); }),
                  QStringLiteral("Unable to write to %1").arg(path));
    }
    // Nothing of a refused entry may reach the disk, so the file must match to the byte after all
    // the attempts.
    EXPECT_EQ(contents(), sample);
}

TEST_F(IniFileTest, UnwritableFileRaises)
{
    // Missing parent folders are not created. The constructor accepts the path, and the error
    // comes with the first write.
    IniFile ini(dir.path() + QStringLiteral("/missing/folder/x.ini"));
    EXPECT_THROW(ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")), InOutError);
}

// Reads are served from a parsed copy while the file stays as it was; a change of the same
// size, made long after the copy was taken, must still show.
TEST_F(IniFileTest, EditsByOthersShowAtOnce)
{
    write("[A]\nk=1\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("1"));

    // Age the file so that its copy may be kept, read it, then rewrite it in place.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    QFile f(path);
    // setFileTime needs an open file, and ReadWrite opens it without cutting it, so the content is
    // still "k=1".
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    // This read comes after the ageing, so a copy may now be kept, and the next steps test whether
    // it is dropped in time.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    // The new text has the same eight bytes of length, so the size gives nothing away. Only the
    // modification time, about a minute newer, shows the change.
    write("[A]\nk=2\n");
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    QFile::remove(path);
    // Once the file is gone the kept copy may not answer any more, and the default must come back.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("gone")), QStringLiteral("gone"));
}
