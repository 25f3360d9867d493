/*
 * Checks page numbering at three levels: the counter that gives the next page number, the reading
 * of the stored settings, and the dialog that edits them. The tests share the global
 * OptionsNumerotation and the settings store, so those that touch the store first build a
 * Reglages, which points the program folder at a temporary one. The dialog is created after it,
 * and the test then compares what is in memory with what was stored.
 */
#include "print/Numerotation.h"
#include "print/SysVek.h"
#include "print/TAOLButton.h"
#include "print/TFRM_numerotation.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The folder is set before anything is written, so the type lands in the temporary store. An empty
// type writes no entry, and type() then reads back "". The destructor's body runs before dir is
// destroyed, so the program folder no longer names it when it goes.
struct Reglages {
    TempDir dir;
    Reglages(const std::string& type)
    {
        FixeDossierProgramme(dir.path());
        OptionsNumerotation = TOptionsNumerotation{};
        if (!type.empty())
            SysVek().ecrit("Numerotation", "Type", type);
    }
    ~Reglages() { FixeDossierProgramme({}); }
    std::string type() const { return SysVek().lit("Numerotation", "Type"); }
};

// The labels act on the button's release alone, so no press is sent. sendEvent delivers at once,
// and the result can be checked on the next line.
void clique(QLabel* label)
{
    QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label, &relache);
}

TEST(Numerotation, NextPageNumber)
{
    struct Cas {
        int type;
        std::string compteur, resultat, apres;
    };
    // Type 3 returns "-1" yet still advances the counter, 5 to 6. Blanks around a number are
    // ignored, and an empty or unreadable counter starts at 1.
    for (const Cas& c : std::vector<Cas>{{4, "12", "13", "13"}, {4, "", "1", "1"}, {3, "5", "-1", "6"}, {7, " 998 ", "999", "999"}, {4, "999", "1000", "1000"}, {4, "x", "1", "1"}}) {
        OptionsNumerotation.TypeNumerotation = c.type;
        std::string compteur = c.compteur;
        EXPECT_EQ(NumeroPageSuivant(compteur), c.resultat) << c.compteur;
        EXPECT_EQ(compteur, c.apres);
    }
}

TEST(Numerotation, ReadsTheSettings)
{
    Reglages r(" 6 ");
    // A name of 60 letters is cut to 50 when read.
    SysVek().ecrit("Numerotation", "Dossier", std::string(60, 'a'));
    EXPECT_TRUE(LitOptionsNumerotation());
    EXPECT_EQ(OptionsNumerotation.TypeNumerotation, 6);
    EXPECT_EQ(OptionsNumerotation.NomDossier.size(), 50u);
    SysVek().ecrit("Numerotation", "Type", "abc");
    EXPECT_FALSE(LitOptionsNumerotation());
}

TEST(TFRM_numerotation, GlobalNumberingIsKept)
{
    Reglages r("4");
    TFRM_numerotation dialogue;
    // Qt reports a child of a hidden window as not visible, so the dialog must be shown before the
    // group box is checked.
    dialogue.show();
    EXPECT_TRUE(dialogue.RDX_tout->isChecked());
    EXPECT_FALSE(dialogue.GBX_option->isVisible());
    clique(dialogue.Valider);
    EXPECT_EQ(r.type(), "4");
}

TEST(TFRM_numerotation, RadioAndListsSetTheFlags)
{
    Reglages r("");
    TFRM_numerotation dialogue;
    dialogue.show();
    EXPECT_TRUE(dialogue.RDX_Non->isChecked());
    EXPECT_FALSE(dialogue.GBX_option->isVisible());

    dialogue.RDX_oui->click();
    EXPECT_EQ(OptionsNumerotation.TypeNumerotation, 1);
    EXPECT_TRUE(dialogue.GBX_option->isVisible());

    // The lists store the type at once, before "Valider": 7 with both on their second entry, back
    // to 1 when the chapter list returns to its first.
    dialogue.CBX_nomDossier->setCurrentIndex(1);
    dialogue.cbx_chapitre->setCurrentIndex(1);
    EXPECT_TRUE(dialogue.CBX_numerotation->isEnabled());
    EXPECT_EQ(dialogue.CBX_numerotation->currentIndex(), 1);
    EXPECT_EQ(r.type(), "7");
    EXPECT_EQ(dialogue.Lab_exemple->text(), QString::fromUtf8("Nom Dossier + Nom Chapitre + Numéro de page "));

    dialogue.cbx_chapitre->setCurrentIndex(0);
    EXPECT_FALSE(dialogue.CBX_numerotation->isEnabled());
    EXPECT_EQ(r.type(), "1");

    dialogue.RDX_tout->click();
    clique(dialogue.Valider);
    EXPECT_EQ(r.type(), "4");
}

TEST(TFRM_numerotation, QuitDoesNotApply)
{
    Reglages r("");
    TFRM_numerotation dialogue;
    dialogue.show();
    // This changes the type in memory only, so quitting leaves the store without an entry.
    dialogue.RDX_oui->click();
    clique(dialogue.Quitter);
    EXPECT_EQ(r.type(), "");
}

// "Valider" and "Quitter" sit on flat owner-drawn buttons, which answer a
// click as their labels do.
TEST(TFRM_numerotation, ValidateAndQuitAreOwnerDrawnButtons)
{
    Reglages r("");
    TFRM_numerotation dialogue;
    dialogue.show();
    ASSERT_NE(dialogue.DAZButton1, nullptr);
    EXPECT_EQ(dialogue.Valider->parentWidget(), dialogue.DAZButton1);
    EXPECT_EQ(dialogue.Quitter->parentWidget(), dialogue.DAZButton2);
    for (TAOLButton* b : {dialogue.DAZButton1, dialogue.DAZButton2}) {
        EXPECT_EQ(b->Color(), 0xFFFFFFu);
        EXPECT_EQ(b->FontColor(), 0xFFFFFFu);
        EXPECT_EQ(b->font().family(), "Verdana");
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->font().pointSize(), 12);
    }
    // The press and release go to the button itself, not its label, and must both store the type
    // and close the dialog.
    dialogue.RDX_tout->click();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(dialogue.DAZButton1, &e);
    }
    EXPECT_EQ(r.type(), "4");
    EXPECT_FALSE(dialogue.isVisible());
}

} // namespace
