/*
 * Tests the message box from its computations up to the real window. coupeMessage wraps a text,
 * messageAffiche bounds it, and layoutMessageBox turns a button set and a text size into
 * positions, so these are checked without opening anything. The window tests queue an action on a
 * zero timer and then make the blocking call: the box's own event loop fires the timer, and the
 * action inspects and closes the box. A responder, once set, answers in place of the window for
 * later calls too, so the fixture clears it around each test.
 */
#include "platform/windows/MaForm.h"
#include "services/BoiteMessage.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// The part of a button that the tests compare: its caption, the answer it gives and its left edge.
struct Placed {
    std::string libelle;
    int32_t choix;
    int gauche;
};

// Keeps the order of the layout, so a comparison also checks that the buttons come in the expected
// order from left to right.
std::vector<Placed> placed(const MessageBoxLayout& l)
{
    std::vector<Placed> out;
    for (const MessageBoxButton& b : l.boutons)
        out.push_back({b.libelle, b.choix, b.gauche});
    return out;
}

// Has to stay in the namespace of Placed: comparing two vectors of it finds this operator through
// the element type.
bool operator==(const Placed& a, const Placed& b)
{
    return a.libelle == b.libelle && a.choix == b.choix && a.gauche == b.gauche;
}

// What the box looked like when it showed, and the answer given to it.
struct Seen {
    QSize size;
    QRect label;
    std::vector<std::pair<std::string, QRect>> buttons;
};

// Acts on the box once it is shown: clicks the button with that caption, or
// closes the box when the caption is empty.
void actOnBox(const QString& caption, Seen& seen)
{
    // Call this before opening the box, since the call that opens it blocks until the box closes.
    // The caption is copied, but `seen` is held by reference and must outlive the box.
    QTimer::singleShot(0, [caption, &seen] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.size = box->size();
        // Relies on the box naming its text label "message".
        seen.label = box->findChild<QLabel*>("message")->geometry();
        // A caption that matches no button leaves the box open and the test waiting, so callers
        // must give one that the set really has.
        QPushButton* target = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            seen.buttons.push_back({b->text().toStdString(), b->geometry()});
            if (b->text() == caption)
                target = b;
        }
        if (caption.isEmpty())
            box->reject();
        else if (target)
            target->click();
    });
}

// Presses keys in the box once it is shown, each sent where the focus is.
struct Key {
    // The modifiers default to none, so a plain key is written with its code alone.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Like actOnBox, this must be called before the box opens. The keys are moved into the callback,
// which runs after this function has returned.
void pressOnBox(std::vector<Key> keys)
{
    QTimer::singleShot(0, [keys = std::move(keys)] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QApplication::setActiveWindow(box); // as the window system does when the box shows
        for (const Key& k : keys) {
            QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers);
            // The focus is looked up again for each key because a Tab moves it: the next Return
            // must reach the newly focused button. sendEvent handles the key at once, before the
            // following one is built.
            QCoreApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &event);
        }
        // A box still open is closed: the answer then is 0.
        if (QApplication::activeModalWidget() == box)
            static_cast<QDialog*>(box)->reject();
    });
}

class MessageBoxTest : public ::testing::Test {
protected:
    // The box's own window, not the test program's stand-in.
    void SetUp() override { setMessageBoxResponder({}); }
    // A responder may capture variables of the test body, which are gone by now, so it is dropped
    // before another box could call it.
    void TearDown() override { setMessageBoxResponder({}); }
};

} // namespace

TEST(MessageBoxLayout, ButtonsAreCentredOnTheBoxThatFitsTheText)
{
    struct Case {
        const char* name;
        uint16_t set;
        int textW;
        int textH;
        int w;
        int h;
        std::vector<Placed> buttons;
    };
    // The box is the text width plus 100, at least 380, or 440 for the four-button set, and its
    // height is the text's plus 120. Buttons are placed from the middle: with 380 a single one
    // starts at 190 - 40 = 150, and a pair at 190 - 70 = 120 and 190 + 20 = 210. An odd width is
    // halved downwards: 501 gives 250, so the first of four starts at 50.
    const Case cases[] = {
        {"short message, Ok", 4, 120, 17, 380, 137, {{"Ok", 1, 150}}},
        {"long message widens the box", 4, 400, 17, 500, 137, {{"Ok", 1, 210}}},
        {"several lines raise it", 12, 100, 51, 380, 171, {{"Ok", 1, 120}, {"Annuler", 2, 210}}},
        {"yes and no, no cancel", 11, 100, 17, 380, 137, {{"Oui", 1, 120}, {"Non", 2, 210}}},
        {"ignore and cancel", 80, 100, 17, 380, 137, {{"Ignorer", 1, 120}, {"Annuler", 2, 210}}},
        // Wide enough for its four buttons.
        {"for all", 779, 281, 17, 440, 137, {{"Oui", 1, 20}, {"Non", 2, 120}, {"Oui pour tous", 3, 240}, {"Non pour tous", 4, 340}}},
        {"for all, long message", 779, 401, 17, 501, 137, {{"Oui", 1, 50}, {"Non", 2, 150}, {"Oui pour tous", 3, 270}, {"Non pour tous", 4, 370}}},
        {"yes, no and nothing changed", 3, 100, 17, 380, 137, {{"Oui", 1, 40}, {"Non", 2, 140}, {"Ne rien changer", 3, 240}}},
        {"unknown set", 99, 100, 17, 380, 137, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageBoxLayout l = layoutMessageBox(c.set, c.textW, c.textH);
        EXPECT_EQ(l.largeur, c.w);
        EXPECT_EQ(l.hauteur, c.h);
        // The buttons start 50 below the height of the text, whatever the set, even one without
        // buttons.
        EXPECT_EQ(l.hautBoutons, c.textH + 50);
        EXPECT_EQ(placed(l), c.buttons);
    }
}

// Ten pixels a character, whatever its bytes.
int dixParCaractere(const std::string& t)
{
    // Leaves out the UTF-8 continuation bytes, those of the form 10xxxxxx, so the two bytes of "é"
    // count as one character.
    return 10 * static_cast<int>(std::count_if(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(MessageBoxLayout, LinesAreCutBetweenWordsWithinTheWidth)
{
    struct Case {
        const char* name;
        std::string message;
        std::vector<std::string> lines; // at 100 pixels: 10 characters
    };
    // Some cuts come earlier than the width requires. "aa/bbb/cc" would fit in ten characters, but
    // "cc" has to stay with its closing guillemet, and "oui ou non" is exactly ten, yet "non" goes
    // down with its question mark. In the case of the breaks, \r\n and \n\r each count as one,
    // while \n\n is two and leaves an empty line.
    const Case cases[] = {
        {"short, as it stands", "Court", {"Court"}},
        {"exactly the width", "abcdefghij", {"abcdefghij"}},
        {"empty", "", {""}},
        {"cut at spaces", "Un deux trois quatre cinq", {"Un deux", "trois", "quatre", "cinq"}},
        {"its own breaks, in every form", "a\r\nb\n\rc\rd\n\ne", {"a", "b", "c", "d", "", "e"}},
        {"a path cut after its separators", "Voir /home/a/bb/ccc/dddd fin", {"Voir", "/home/a/", "bb/ccc/", "dddd fin"}},
        {"a long word cut between characters", "abcdefghijklmnopqrstuvwxy", {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"accents stay whole", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        {"an indent kept, the spaces of a cut dropped", "  un deux  trois quatre", {"  un deux", "trois", "quatre"}},
        {"a Windows folder", "C:\\Users\\conseil\\x", {"C:\\Users\\", "conseil\\x"}},
        // A guillemet alone at a line's end or start (« dossier « » then
        // « /chemin/long », »).
        {"guillemets keep their words", "Dossier \xC2\xAB /a/b \xC2\xBB. Fin", {"Dossier", "\xC2\xAB /a/b \xC2\xBB.", "Fin"}},
        {"a quoted path longer than a line", "dans \xC2\xAB /home/aa/bbb/cc \xC2\xBB.", {"dans", "\xC2\xAB /home/", "aa/bbb/", "cc \xC2\xBB."}},
        {"a colon and a question mark stay with their word", "Un mot : oui ou non ?", {"Un mot :", "oui ou", "non ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coupeMessage(c.message, 100, dixParCaractere), c.lines);
    }
}

// A word of any length (a damaged file's line, a name of a megabyte) is cut
// by measures of about a line each: the bytes measured grow with the word,
// not with its square, and the lines give the word back, each within the
// width.
TEST(MessageBoxLayout, AWordOfAnyLengthIsCutByMeasuresOfAboutALine)
{
    // Builds a word of one megabyte without any space or separator, so that it can only be cut
    // between characters. Every seventh one is a two-byte "é", which puts multi-byte characters at
    // varying places against the cuts.
    std::string mot;
    for (size_t i = 0; mot.size() < 1024 * 1024; ++i)
        mot += i % 7 == 3 ? "\xC3\xA9" : std::string(1, static_cast<char>('A' + i % 26));
    for (const std::string& message : {mot, "Le salari\xC3\xA9 \xC2\xAB " + mot + " \xC2\xBB est refus\xC3\xA9."}) {
        size_t mesures = 0;
        const MesureTexte mesure = [&](const std::string& l) {
            mesures += l.size();
            return dixParCaractere(l);
        };
        const std::vector<std::string> lignes = coupeMessage(message, 600, mesure);
        // At 600 pixels a line holds 60 characters, which makes about 15,000 lines. Measuring the
        // whole remainder for each line would cost thousands of times the message's size, far
        // above this bound of 40.
        EXPECT_LT(mesures, 40 * message.size());
        std::string rejoint;
        for (const std::string& l : lignes) {
            ASSERT_LE(dixParCaractere(l), 600) << l;
            rejoint += l;
        }
        // The search covers both messages: spaces may be dropped at a cut, but the word itself
        // must come back without a lost or added character.
        EXPECT_NE(rejoint.find(mot), std::string::npos);
        if (message == mot) { // every line full but the last
            // The number of lines is the word's width divided by 600 and rounded up, so no line
            // but the last may be short.
            EXPECT_EQ(lignes.size(), static_cast<size_t>(dixParCaractere(mot) + 599) / 600);
        }
    }
}

// What the box shows of a message quoting a value of any length: a word past
// messageBoxWordMax characters is cut there, the whole past
// messageBoxTextMax, each cut marked « … »; characters stay whole.
TEST(MessageBoxLayout, TheBoxShowsAtMostABoundedTextMarkedWhereItIsCut)
{
    const std::string points = "\xE2\x80\xA6";
    std::string accents;
    // Five characters over the bound. As the bound counts characters and "é" takes two bytes, the
    // expected text keeps twice messageBoxWordMax bytes.
    for (size_t i = 0; i < messageBoxWordMax + 5; ++i)
        accents += "\xC3\xA9";
    // Words of two letters never reach the bound on a word, so only the bound on the whole text
    // can cut this one.
    std::string beaucoup;
    for (size_t i = 0; i < messageBoxTextMax; ++i)
        beaucoup += "ab ";
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
    };
    const std::string court = "Le salari\xC3\xA9 \xC2\xAB DURAND \xC2\xBB est refus\xC3\xA9.";
    const Case cases[] = {
        {"a message of words, as it is", court, court},
        {"a word at the bound, whole", std::string(messageBoxWordMax, 'X') + " fin", std::string(messageBoxWordMax, 'X') + " fin"},
        {"a longer word, cut", "Nom \xC2\xAB " + std::string(messageBoxWordMax * 3, 'X') + " \xC2\xBB refus\xC3\xA9.",
         "Nom \xC2\xAB " + std::string(messageBoxWordMax, 'X') + points + " \xC2\xBB refus\xC3\xA9."},
        {"accented letters stay whole", accents, accents.substr(0, 2 * messageBoxWordMax) + points},
        {"a line break ends a word", std::string(messageBoxWordMax, 'X') + "\n" + std::string(messageBoxWordMax, 'Y'),
         std::string(messageBoxWordMax, 'X') + "\n" + std::string(messageBoxWordMax, 'Y')},
        {"a long text, cut", beaucoup, beaucoup.substr(0, messageBoxTextMax) + points},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageAffiche(c.message), c.shown);
    }
}

TEST(MessageBoxLayout, TheBoxLiesInsideTheScreenAndATallTextScrolls)
{
    // The last screen does not start at the origin, which shows that positions are counted from
    // the screen's own corner and not from 0.
    const ZoneEcran ecrans[] = {{0, 0, 1280, 800}, {0, 0, 1024, 768}, {0, 0, 800, 600}, {1366, 27, 1366, 741}};
    struct Case {
        const char* name;
        uint16_t set;
        int textW;
        int textH;
        bool scrolls;
    };
    // The last two cases exceed each of the screens in one direction: 2040 in height, 1902 in
    // width.
    const Case cases[] = {
        {"short", 4, 120, 17, false},
        {"wrapped", 11, 600, 85, false},
        {"for all", 779, 600, 34, false},
        {"taller than any screen", 4, 600, 2040, true},
        {"left unwrapped", 12, 1902, 17, true},
    };
    const int barre = 16;
    for (const ZoneEcran& z : ecrans) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(z.largeur) + "x" + std::to_string(z.hauteur));
            const MessageBoxLayout l = layoutMessageBox(c.set, c.textW, c.textH, z, barre);
            // The layout without a screen is the reference: a text that fits must give the same
            // box in both forms.
            const MessageBoxLayout sansEcran = layoutMessageBox(c.set, c.textW, c.textH);
            EXPECT_EQ(l.defile, c.scrolls);
            if (!c.scrolls) {
                // What fits keeps the box it had.
                EXPECT_EQ(l.largeur, sansEcran.largeur);
                EXPECT_EQ(l.hauteur, sansEcran.hauteur);
                EXPECT_EQ(placed(l), placed(sansEcran));
                EXPECT_EQ(l.largeurTexte, c.textW);
                EXPECT_EQ(l.hauteurTexte, c.textH);
            } else {
                // In a box that scrolls, the visible area has to be smaller than the text; which
                // side shrinks depends on the case, hence the sum.
                EXPECT_LT(l.hauteurTexte + l.largeurTexte, c.textW + c.textH);
            }
            // Inside the screen, margins and frame included; centred.
            EXPECT_GE(l.position.gauche, z.gauche + messageBoxScreenMargin);
            EXPECT_GE(l.position.haut, z.haut + messageBoxScreenMargin);
            // The layout's size excludes the window frame, so the frame is added before comparing
            // with the screen's edge.
            EXPECT_LE(l.position.gauche + l.largeur + cadreLargeur, z.gauche + z.largeur - messageBoxScreenMargin);
            EXPECT_LE(l.position.haut + l.hauteur + cadreHauteur, z.haut + z.hauteur - messageBoxScreenMargin);
            // Twice the left gap plus the framed width should equal the screen's width. Working
            // with the double avoids halves, and the 1 allows for an odd pixel.
            EXPECT_LE(std::abs((l.position.gauche - z.gauche) * 2 + l.largeur + cadreLargeur - z.largeur), 1);
            // The text's area in the box, the buttons under it and inside.
            EXPECT_LE(messageBoxTextLeft + l.largeurTexte, l.largeur);
            EXPECT_EQ(l.hautBoutons, messageBoxTextTop + l.hauteurTexte + 20);
            EXPECT_LE(l.hautBoutons + messageBoxButtonHeight, l.hauteur);
            // Scrolling may shrink the text's area but must not remove a button.
            EXPECT_EQ(l.boutons.size(), sansEcran.boutons.size());
            for (const MessageBoxButton& b : l.boutons) {
                EXPECT_GE(b.gauche, 0);
                EXPECT_LE(b.gauche + messageBoxButtonWidth, l.largeur);
            }
        }
    }
    // A scrolled text keeps the room of its scroll bar beside its lines.
    const MessageBoxLayout haut = layoutMessageBox(4, 600, 2040, {0, 0, 1024, 768}, barre);
    // The visible width is the 600 of the lines plus the 16 of the bar, so the bar does not cover
    // the ends of the lines.
    EXPECT_EQ(haut.largeurTexte, 600 + barre);
    // A text that is too tall makes the box as high as the screen allows, once the margins and the
    // frame are taken off.
    EXPECT_EQ(haut.hauteur, 768 - 2 * messageBoxScreenMargin - cadreHauteur);
}

TEST(MessageBoxLayout, LinesAreReadableAndNarrowerOnASmallScreen)
{
    // The readable width is an upper limit that a screen 800 wide still leaves untouched; at 640
    // the room left over decides.
    EXPECT_EQ(largeurLignesMessage({0, 0, 1920, 1080}), messageBoxReadableWidth);
    EXPECT_EQ(largeurLignesMessage({0, 0, 800, 600}), messageBoxReadableWidth);
    // A line, the box's margins, a scroll bar, the frame and the screen's margins.
    EXPECT_EQ(largeurLignesMessage({0, 0, 640, 480}), 640 - 2 * messageBoxScreenMargin - cadreLargeur - 100 - 20);
}

TEST_F(MessageBoxTest, AResponderAnswersInsteadOfAWindow)
{
    std::vector<std::string> asked;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t boutons) {
        asked.push_back(titre + "|" + message + "|" + std::to_string(boutons));
        // Gives different answers for different sets, so the results below show that the
        // responder's value is returned as it is.
        return boutons == 779 ? 3 : 1;
    });
    EXPECT_EQ(MessageInformationChoix("Importer ?", 779), 3);
    EXPECT_EQ(MessageInformation("Fait"), 1);
    EXPECT_EQ(BoiteMessage("Titre", "Texte", 80), 1);
    // The short forms fill in what the caller leaves out: both use the title "Information", and
    // MessageInformation asks with set 4, the single Ok.
    EXPECT_EQ(asked, (std::vector<std::string>{"Information|Importer ?|779", "Information|Fait|4", "Titre|Texte|80"}));
}

TEST_F(MessageBoxTest, TheWindowAnswersTheButtonClickedAndZeroWhenClosed)
{
    struct Case {
        const char* name;
        uint16_t set;
        QString click;
        int32_t answer;
    };
    // The answer is the button's rank in its set, counted from 1. 0 is kept for a box closed
    // without a button, which is also the only way out of a set that has none.
    const Case cases[] = {
        {"Ok", 4, "Ok", 1},
        {"Ok closed", 4, "", 0},
        {"Annuler", 12, "Annuler", 2},
        {"Oui pour tous", 779, "Oui pour tous", 3},
        {"Non pour tous", 779, "Non pour tous", 4},
        {"Ne rien changer", 3, "Ne rien changer", 3},
        {"no button, closed", 99, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        actOnBox(c.click, seen);
        EXPECT_EQ(MessageInformationChoix("Voulez-vous importer ce salarié ?", c.set), c.answer);
        // The number of buttons depends on the set alone, so the layout can be asked with an empty
        // text size.
        EXPECT_EQ(seen.buttons.size(), layoutMessageBox(c.set, 0, 0).boutons.size());
    }
}

// A question that can delete or replace makes the answer that keeps its
// default: Enter answers it.
TEST_F(MessageBoxTest, EnterAnswersWithTheButtonInFocusAtFirstTheDefaultOne)
{
    struct Case {
        const char* name;
        uint16_t set;
        std::vector<Key> keys;
        int32_t answer;
        // The answer whose button has the focus when the box opens, given as the value that button
        // returns.
        int32_t defaut = 1;
    };
    // Tab moves the focus to the next button and wraps after the last: with Non as default, one
    // Tab returns to Oui and the answer is 1. With no button Enter does nothing, and the 0 comes
    // from pressOnBox closing the box.
    const Case cases[] = {
        {"question, Enter: Oui", 11, {{Qt::Key_Return}}, 1},
        {"question, Tab then Enter: Non", 11, {{Qt::Key_Tab}, {Qt::Key_Return}}, 2},
        {"for all, keypad Enter: Oui", 779, {{Qt::Key_Enter, Qt::KeypadModifier}}, 1},
        {"for all, Tab three times: Non pour tous", 779, {{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Return}}, 4},
        {"information, Enter: Ok", 4, {{Qt::Key_Return}}, 1},
        {"Escape still closes", 12, {{Qt::Key_Escape}}, 0},
        {"no button: Enter answers nothing", 99, {{Qt::Key_Return}}, 0},
        {"a question that keeps, Enter: Non", 11, {{Qt::Key_Return}}, 2, 2},
        {"a question that keeps, Tab then Enter: Oui", 11, {{Qt::Key_Tab}, {Qt::Key_Return}}, 1, 2},
        {"the same person?, Enter: Ne rien changer", 3, {{Qt::Key_Return}}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressOnBox(c.keys);
        EXPECT_EQ(BoiteMessage("Information", "Voulez-vous importer ce salarié ?", c.set, c.defaut), c.answer);
    }
}

TEST_F(MessageBoxTest, TheWindowTakesTheSizeOfItsText)
{
    Seen shortBox;
    actOnBox("Ok", shortBox);
    MessageInformation("Court");
    EXPECT_EQ(shortBox.size.width(), 380);
    EXPECT_EQ(shortBox.label.topLeft(), QPoint(50, 30));
    // Sizes are checked against the label's own height, since the height of a line depends on the
    // font; the fixed 120 and 50 are those of the layout.
    EXPECT_EQ(shortBox.size.height(), shortBox.label.height() + 120);
    ASSERT_EQ(shortBox.buttons.size(), 1u);
    EXPECT_EQ(shortBox.buttons[0].second.left(), 150);
    EXPECT_EQ(shortBox.buttons[0].second.top(), shortBox.label.height() + 50);

    Seen longBox;
    actOnBox("Oui", longBox);
    EXPECT_EQ(BoiteMessage("Titre", std::string(80, 'W') + "\nseconde ligne\ntroisième", 11), 1);
    // The first line is wide enough to take the box past its minimum of 380, so here the width
    // follows the label.
    EXPECT_EQ(longBox.size.width(), longBox.label.width() + 100);
    EXPECT_GT(longBox.size.width(), 380);
    EXPECT_GT(longBox.label.height(), shortBox.label.height() * 2);
    ASSERT_EQ(longBox.buttons.size(), 2u);
    // The same centring as in the layout: a pair starts 70 before the middle and 20 after it.
    EXPECT_EQ(longBox.buttons[0].second.left(), longBox.size.width() / 2 - 70);
    EXPECT_EQ(longBox.buttons[1].second.left(), longBox.size.width() / 2 + 20);
}

TEST(SiProcedure, RunsOneProcedureAndDropsItsError)
{
    std::vector<std::string> calls;
    // Each procedure records its number and its text; "-" stands for a call that received no text
    // at all.
    const ProcedureTexte first = [&](const std::optional<std::string>& t) { calls.push_back("1:" + t.value_or("-")); };
    const ProcedureTexte second = [&](const std::optional<std::string>& t) { calls.push_back("2:" + t.value_or("-")); };
    const ProcedureTexte failing = [](const std::optional<std::string>&) { throw std::runtime_error("x"); };
    SiProcedure(true, first, second, "IFC", "");
    SiProcedure(false, first, second, "IFC", "");
    SiProcedure(true, first, second, "", "X");
    // The procedure runs and its exception is swallowed, so it adds nothing to the calls compared
    // below.
    EXPECT_NO_THROW(SiProcedure(false, first, failing, "", ""));
    // Each text goes with its own procedure: the third call runs the first one, so the "X" meant
    // for the second is not passed.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:IFC", "2:-", "1:-"}));
    EXPECT_EQ(SiVariant(true, std::string("a"), std::string("b")), "a");
    EXPECT_EQ(SiVariant(false, 1, 2), 2);
}
