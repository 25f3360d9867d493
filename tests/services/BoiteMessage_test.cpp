#include "platform/windows/MaForm.h"
#include "services/BoiteMessage.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Placed {
    std::string libelle;
    int32_t choix;
    int gauche;
};

std::vector<Placed> placed(const MessageBoxLayout& l)
{
    std::vector<Placed> out;
    for (const MessageBoxButton& b : l.boutons)
        out.push_back({b.libelle, b.choix, b.gauche});
    return out;
}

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
    QTimer::singleShot(0, [caption, &seen] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.size = box->size();
        seen.label = box->findChild<QLabel*>("message")->geometry();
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

class MessageBoxTest : public ::testing::Test {
protected:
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
    const Case cases[] = {
        {"short message, Ok", 4, 120, 17, 380, 137, {{"Ok", 1, 150}}},
        {"long message widens the box", 4, 400, 17, 500, 137, {{"Ok", 1, 210}}},
        {"several lines raise it", 12, 100, 51, 380, 171, {{"Ok", 1, 120}, {"Annuler", 2, 210}}},
        {"yes and no, no cancel", 11, 100, 17, 380, 137, {{"Oui", 1, 120}, {"Non", 2, 210}}},
        {"ignore and cancel", 80, 100, 17, 380, 137, {{"Ignorer", 1, 120}, {"Annuler", 2, 210}}},
        // Wide enough for its four buttons.
        {"for all", 779, 281, 17, 440, 137, {{"Oui", 1, 20}, {"Non", 2, 120}, {"Oui pour tous", 3, 240}, {"Non pour tous", 4, 340}}},
        {"for all, long message", 779, 401, 17, 501, 137, {{"Oui", 1, 50}, {"Non", 2, 150}, {"Oui pour tous", 3, 270}, {"Non pour tous", 4, 370}}},
        {"unknown set", 3, 100, 17, 380, 137, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageBoxLayout l = layoutMessageBox(c.set, c.textW, c.textH);
        EXPECT_EQ(l.largeur, c.w);
        EXPECT_EQ(l.hauteur, c.h);
        EXPECT_EQ(l.hautBoutons, c.textH + 50);
        EXPECT_EQ(placed(l), c.buttons);
    }
}

TEST_F(MessageBoxTest, AResponderAnswersInsteadOfAWindow)
{
    std::vector<std::string> asked;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t boutons) {
        asked.push_back(titre + "|" + message + "|" + std::to_string(boutons));
        return boutons == 779 ? 3 : 1;
    });
    EXPECT_EQ(MessageInformationChoix("Importer ?", 779), 3);
    EXPECT_EQ(MessageInformation("Fait"), 1);
    EXPECT_EQ(BoiteMessage("Titre", "Texte", 80), 1);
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
    const Case cases[] = {
        {"Ok", 4, "Ok", 1},
        {"Ok closed", 4, "", 0},
        {"Annuler", 12, "Annuler", 2},
        {"Oui pour tous", 779, "Oui pour tous", 3},
        {"Non pour tous", 779, "Non pour tous", 4},
        {"no button, closed", 99, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        actOnBox(c.click, seen);
        EXPECT_EQ(MessageInformationChoix("Voulez-vous importer ce salarié ?", c.set), c.answer);
        EXPECT_EQ(seen.buttons.size(), layoutMessageBox(c.set, 0, 0).boutons.size());
    }
}

TEST_F(MessageBoxTest, TheWindowTakesTheSizeOfItsText)
{
    Seen shortBox;
    actOnBox("Ok", shortBox);
    MessageInformation("Court");
    EXPECT_EQ(shortBox.size.width(), 380);
    EXPECT_EQ(shortBox.label.topLeft(), QPoint(50, 30));
    EXPECT_EQ(shortBox.size.height(), shortBox.label.height() + 120);
    ASSERT_EQ(shortBox.buttons.size(), 1u);
    EXPECT_EQ(shortBox.buttons[0].second.left(), 150);
    EXPECT_EQ(shortBox.buttons[0].second.top(), shortBox.label.height() + 50);

    Seen longBox;
    actOnBox("Oui", longBox);
    EXPECT_EQ(BoiteMessage("Titre", std::string(80, 'W') + "\nseconde ligne\ntroisième", 11), 1);
    EXPECT_EQ(longBox.size.width(), longBox.label.width() + 100);
    EXPECT_GT(longBox.size.width(), 380);
    EXPECT_GT(longBox.label.height(), shortBox.label.height() * 2);
    ASSERT_EQ(longBox.buttons.size(), 2u);
    EXPECT_EQ(longBox.buttons[0].second.left(), longBox.size.width() / 2 - 70);
    EXPECT_EQ(longBox.buttons[1].second.left(), longBox.size.width() / 2 + 20);
}

TEST(SiProcedure, RunsOneProcedureAndDropsItsError)
{
    std::vector<std::string> calls;
    const ProcedureTexte first = [&](const std::optional<std::string>& t) { calls.push_back("1:" + t.value_or("-")); };
    const ProcedureTexte second = [&](const std::optional<std::string>& t) { calls.push_back("2:" + t.value_or("-")); };
    const ProcedureTexte failing = [](const std::optional<std::string>&) { throw std::runtime_error("x"); };
    SiProcedure(true, first, second, "IFC", "");
    SiProcedure(false, first, second, "IFC", "");
    SiProcedure(true, first, second, "", "X");
    EXPECT_NO_THROW(SiProcedure(false, first, failing, "", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"1:IFC", "2:-", "1:-"}));
    EXPECT_EQ(SiVariant(true, std::string("a"), std::string("b")), "a");
    EXPECT_EQ(SiVariant(false, 1, 2), 2);
}
