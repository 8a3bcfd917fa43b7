// Stored text is shown as text: a label never reads a value as markup nor loads a file it names, a tool tip made
// from a value shows its characters, and a value set beside other text keeps its direction to itself.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "toolkit/text_direction.h"
#include "toolkit/widgets/text_label.h"

using namespace Qt::StringLiterals;

namespace {

const QString rlo = u"\u202E"_s;
const QString fsi = u"\u2068"_s;
const QString pdi = u"\u2069"_s;

// A picture file on the local disk, as a stored name might point at one: 200 × 200 pure red.
QString redPicture(const QTemporaryDir &dir)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(u"red.png"_s);
    image.save(path);
    return path;
}

bool drawsRed(QLabel &label)
{
    label.resize(label.sizeHint().expandedTo({300, 40}));
    const QImage shot = label.grab().toImage();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == QColor(Qt::red))
                return true;
        }
    }
    return false;
}

TEST(TextLabel, ShowsMarkupInAStoredValueAsItsCharactersAndLoadsNothing)
{
    QTemporaryDir dir;
    const QString picture = redPicture(dir);
    const QString values[] = {
        u"<b>BoldCust</b>"_s,
        u"<b>BoldCust</b><img src=\""_s + picture + u"\">"_s,
        u"<img src=\"file://"_s + picture + u"\" width=200 height=200>"_s,
        u"<a href=\"file:///etc/passwd\">link</a>"_s,
        u"</td></tr><table><tr><td>x"_s,
        u"Tom &amp; Jerry"_s,
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        toolkit::TextLabel label(value);
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
        EXPECT_EQ(label.text(), value);
        EXPECT_FALSE(drawsRed(label));
        EXPECT_LT(label.sizeHint().height(), 100) << "one line of text, no picture";
        // Text set later is shown the same way.
        toolkit::TextLabel later;
        later.setText(value);
        EXPECT_FALSE(drawsRed(later));
    }
    // What the check guards against: a label left to Qt's guess draws the picture a value names.
    QLabel guessing(values[1]);
    EXPECT_TRUE(drawsRed(guessing));
}

TEST(PlainToolTip, HandsQtEscapedMarkupThatShowsTheValueAsItIs)
{
    const QString values[] = {u"<b>bold</b>"_s, u"<img src=\"/tmp/x.png\">"_s, u"a < b & c > d"_s, u"two\nlines"_s,
                              u"plain words"_s};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString tip = toolkit::plainToolTip(value);
        // Qt reads a tip as markup when it looks like it: this one always does, so nothing is left to a guess.
        EXPECT_TRUE(Qt::mightBeRichText(tip));
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText().simplified(), value.simplified());
        EXPECT_FALSE(tip.contains(u"<img"_s));
        EXPECT_FALSE(tip.contains(u"<b>"_s));
    }
    EXPECT_TRUE(toolkit::plainToolTip(QString()).isEmpty()) << "no value, no tip";
}

TEST(Isolated, WrapsOnlyValuesThatTurnDirectionAndKeepsTheWrappingWhole)
{
    const struct {
        const char *name;
        QString value;
        QString expected;
    } cases[] = {
        {"Latin", u"Samsung Galaxy"_s, u"Samsung Galaxy"_s},
        {"DigitsAndMarks", u"18% <b> & | 9000011111"_s, u"18% <b> & | 9000011111"_s},
        {"Devanagari", u"राम कुमार"_s, u"राम कुमार"_s},
        {"Emoji", u"Asha \U0001F600"_s, u"Asha \U0001F600"_s},
        {"Empty", QString(), QString()},
        {"Override", rlo + u"Black"_s, fsi + rlo + u"Black"_s + pdi},
        {"Hebrew", u"שחור"_s, fsi + u"שחור"_s + pdi},
        {"Arabic", u"أسود"_s, fsi + u"أسود"_s + pdi},
        // A pop of the value's own isolate stays; one with nothing to pop would end the wrapping early.
        {"StrayPop", u"a"_s + pdi + rlo + u"b"_s, fsi + u"a"_s + rlo + u"b"_s + pdi},
        {"OwnIsolate", u"\u2067x"_s + pdi, fsi + u"\u2067x"_s + pdi + pdi},
        // An isolate the value opens and leaves open is closed before the wrapping ends.
        {"OpenIsolate", u"\u05D0\u2066"_s, fsi + u"\u05D0\u2066"_s + pdi + pdi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolkit::isolated(c.value), c.expected);
        EXPECT_EQ(toolkit::turnsDirection(c.value), c.value != c.expected);
    }
}

// The x of each character of `text` as one left-to-right line lays it out.
QList<qreal> xOfEachCharacter(const QString &text)
{
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> xs;
    for (qsizetype i = 0; i < text.size(); ++i)
        xs << line.cursorToX(int(i));
    return xs;
}

// Whether the last `tail.size()` characters of `line` are drawn left to right, in the order they are written.
bool tailReadsInOrder(const QString &line, const QString &tail)
{
    const QList<qreal> xs = xOfEachCharacter(line);
    for (qsizetype i = line.size() - tail.size(); i + 1 < line.size(); ++i) {
        if (!(xs[i] < xs[i + 1]))
            return false;
    }
    return true;
}

TEST(Isolated, KeepsTheRestOfAComposedLineInItsOrder)
{
    const QString tail = u" | 18% | 9000011111"_s;
    const QString values[] = {
        rlo + u"Black"_s,  u"שחור"_s, u"أسود 123"_s, u"a"_s + pdi + rlo + u"b"_s, u"\u05D0\u2066"_s,
        u"\u202B\u05D0"_s, // an embedding, never closed
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_TRUE(tailReadsInOrder(toolkit::isolated(value) + tail, tail));
    }
    // What the check guards against: the same line with the value set in as it is reads "%81" and "1111100009".
    EXPECT_FALSE(tailReadsInOrder(rlo + u"Black"_s + tail, tail));
    EXPECT_FALSE(tailReadsInOrder(u"שחור"_s + tail, tail));
}

} // namespace
