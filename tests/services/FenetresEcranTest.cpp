#include "platform/windows/InteractiveRuntime.h"
#include "platform/windows/MessageBox.h"
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QTableWidget>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kDescriptions = std::filesystem::path(IFC_SOURCE_DIR) / "resources" / "windows";

std::string texte(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
        + std::to_string(r.y());
}

// Every visible button of the window lies inside it, where a click reaches it.
void boutonsAtteints(const QWidget& fenetre, const std::string& quoi)
{
    for (const QPushButton* b : fenetre.findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(&fenetre))
            continue;
        const QRect r(b->mapTo(&fenetre, QPoint(0, 0)), b->size());
        EXPECT_TRUE(fenetre.rect().contains(r))
            << quoi << ": « " << b->text().toStdString() << " » " << texte(r) << " hors de " << texte(fenetre.rect());
    }
}

// Where the window has not reached its largest size, each combo shows its
// longest choice whole (« Mise à la retraite à l'â »).
void choixEntiers(const QWidget& fenetre, const QRect& ecran, const std::string& quoi)
{
    if (fenetre.width() >= ecran.width() * 9 / 10)
        return;
    for (const QComboBox* c : fenetre.findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(&fenetre))
            continue;
        for (int i = 0; i < c->count(); ++i) {
            const int largeur = c->fontMetrics().horizontalAdvance(c->itemText(i));
            EXPECT_LE(largeur + 30, c->width()) << quoi << ": « " << c->itemText(i).toStdString() << " » cut";
        }
    }
}

// Where the window has not reached its largest width, its fields are not
// scrolled sideways (a form taller than the screen scrolls down, and its
// vertical bar took the width of its fields' right edge).
void pasDeDefilementEnLargeur(const QWidget& fenetre, const QRect& ecran, const std::string& quoi)
{
    if (fenetre.width() >= ecran.width() * 9 / 10)
        return;
    for (const QScrollArea* defile : fenetre.findChildren<QScrollArea*>())
        if (defile->isVisibleTo(&fenetre)) {
            EXPECT_FALSE(defile->horizontalScrollBar()->isVisibleTo(&fenetre))
                << quoi << ": scrolled sideways in a window " << texte(fenetre.geometry());
        }
}

// Each field of the window, with its caption, lies within the width its
// form shows when the window opens: a caption wider than the screen left
// the fields beside it out of view, behind a sideways scroll bar.
void champsEnVueEnLargeur(const QWidget& fenetre, const std::string& quoi)
{
    for (const QScrollArea* defile : fenetre.findChildren<QScrollArea*>()) {
        if (!defile->isVisibleTo(&fenetre) || !defile->widget())
            continue;
        const int largeur = defile->viewport()->width();
        for (const QWidget* w : defile->widget()->findChildren<QWidget*>()) {
            const QLabel* legende = qobject_cast<const QLabel*>(w);
            const bool champ = !w->objectName().isEmpty() && !w->objectName().startsWith("qt_");
            if (!w->isVisibleTo(&fenetre) || !(champ || (legende && legende->buddy())))
                continue;
            const int gauche = w->mapTo(defile->viewport(), QPoint(0, 0)).x();
            const std::string nom = champ ? w->objectName().toStdString() : legende->text().toStdString();
            EXPECT_TRUE(gauche >= 0 && gauche + w->width() <= largeur)
                << quoi << ": « " << nom << " » from " << gauche << " to " << gauche + w->width()
                << ", out of the " << largeur << " pixels shown";
        }
    }
}

// Every column of the window's tables holds its heading and its texts whole
// (« demnité probab », « Cod », codes shown as « … »).
void colonnesEntieres(const QWidget& fenetre, const std::string& quoi)
{
    for (const QTableWidget* t : fenetre.findChildren<QTableWidget*>()) {
        if (!t->isVisibleTo(&fenetre))
            continue;
        const QHeaderView& entete = *t->horizontalHeader();
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c))
                continue;
            const std::string titre = t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text().toStdString() : "";
            EXPECT_GE(entete.sectionSize(c), entete.sectionSizeHint(c)) << quoi << ": heading « " << titre << " » cut";
            for (int r = 0; r < t->rowCount(); ++r) {
                if (const QTableWidgetItem* i = t->item(r, c)) {
                    EXPECT_GE(entete.sectionSize(c), t->fontMetrics().horizontalAdvance(i->text()))
                        << quoi << ": « " << i->text().toStdString() << " » cut";
                }
            }
        }
    }
}

// Where the window has not reached its largest width, the title bar has room
// for the whole title in bold beside its buttons.
void titreEntier(const QWidget& fenetre, const QRect& ecran, const std::string& quoi)
{
    if (fenetre.width() >= ecran.width() * 9 / 10)
        return;
    QFont gras = fenetre.font();
    gras.setBold(true);
    EXPECT_GE(fenetre.width(), QFontMetrics(gras).horizontalAdvance(fenetre.windowTitle()) + 100)
        << quoi << ": title « " << fenetre.windowTitle().toStdString() << " » cut";
}

void dansLEcran(const QWidget& fenetre, const QRect& ecran, const std::string& quoi)
{
    EXPECT_TRUE(ecran.contains(fenetre.frameGeometry()))
        << quoi << " : " << texte(fenetre.frameGeometry()) << " sur l'écran " << texte(ecran);
    boutonsAtteints(fenetre, quoi);
}

// Lets the layouts settle: a change reaches the window through one layout
// request a level.
void assied()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

class Ecran : public ::testing::Test {
protected:
    // The message boxes' own windows, not the test program's stand-in.
    void SetUp() override { setMessageBoxResponder(nullptr); }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        setMessageBoxResponder(nullptr);
        ModuleWinDevDemarre = false;
    }

    // The program's windows as Qt forms, from their descriptions.
    static InteractiveRuntime& formes()
    {
        auto runtime = std::make_unique<InteractiveRuntime>(kDescriptions);
        InteractiveRuntime& ir = *runtime;
        installWindowRuntime(std::move(runtime));
        ModuleWinDevDemarre = false;
        return ir;
    }
};

// Each window of the program opens over the one before, as the windows of
// a session pile up: all of them inside the screen.
TEST_F(Ecran, EveryWindowOpensInsideTheScreen)
{
    const QRect ecran = ecranDuTest();
    InteractiveRuntime& ir = formes();
    std::vector<std::string> boites;
    setMessageBoxResponder([&](const std::string& titre, const std::string& message, uint16_t) {
        boites.push_back(titre + " : " + message);
        return 1;
    });
    std::vector<std::string> codes;
    for (const auto& entree : std::filesystem::directory_iterator(kDescriptions))
        if (entree.path().extension() == ".json")
            codes.push_back(entree.path().stem().string());
    std::sort(codes.begin(), codes.end());
    ASSERT_GE(codes.size(), 20u);
    for (const std::string& code : codes) {
        ExecuteWinDev("OUVRE," + code);
        QWidget* fenetre = ir.currentForm();
        ASSERT_NE(fenetre, nullptr) << code;
        assied();
        dansLEcran(*fenetre, ecran, code);
        choixEntiers(*fenetre, ecran, code);
        pasDeDefilementEnLargeur(*fenetre, ecran, code);
        colonnesEntieres(*fenetre, code);
        titreEntier(*fenetre, ecran, code);
    }
    for (size_t i = 0; i < codes.size(); ++i)
        ExecuteWinDev("FERME");
    EXPECT_EQ(ir.currentForm(), nullptr);
    EXPECT_TRUE(boites.empty()) << boites.front();
}

// The IFC results windows and the detail of a person, filled as the
// valuation fills them, show every field beside its caption without
// scrolling sideways (the detail's caption of the first age off the
// dismissal basis pushed its fields past a screen of 800 pixels).
TEST_F(Ecran, TheIFCResultsAndDetailShowTheirFieldsAcross)
{
    InteractiveRuntime& ir = formes();
    for (const char* code : {"IFC1_IFC", "IFC2_IFC", "IFC3_IFC"}) {
        ExecuteWinDev(std::string("OUVRE,") + code);
        QWidget* fenetre = ir.currentForm();
        ASSERT_NE(fenetre, nullptr) << code;
        AfficheChamp("NOM", "BERTHIER Anne");
        AfficheChamp("AGELEGAL", "7");
        for (const char* c : {"libelle17", "libelle18", "LIB1MANUEL", "LIB2MANUEL", "MEDAILLE"})
            ExecuteWinDev(std::string("ECRAN,SELECTION,+,") + c);
        ExecuteWinDev("MULTITACHE,-1");
        fenetre->show();
        assied();
        champsEnVueEnLargeur(*fenetre, code);
        ExecuteWinDev("FERME");
    }
}

// A text given once the window shows makes its fields wider: the window
// widens with them (the print window's « Numérotation des impressions
// inactives. » scrolled its second column out of sight).
TEST_F(Ecran, AWindowWidensWithATextGivenOnceItShows)
{
    const QRect ecran = ecranDuTest();
    InteractiveRuntime& ir = formes();
    ExecuteWinDev("OUVRE,PAGEIMPRESSIONIFC");
    QWidget* fenetre = ir.currentForm();
    ASSERT_NE(fenetre, nullptr);
    fenetre->show();
    assied();
    const int avant = fenetre->width();
    // Longer than the program's own text, which the fonts of this platform
    // may fit in the column's slack.
    AfficheChamp("LIBNUM", "Numérotation des impressions inactives : chaque document repart de sa première page.");
    ExecuteWinDev("MULTITACHE,-1"); // the window shows it
    assied();
    EXPECT_GT(fenetre->width(), avant);
    pasDeDefilementEnLargeur(*fenetre, ecran, "PAGEIMPRESSIONIFC");
    dansLEcran(*fenetre, ecran, "PAGEIMPRESSIONIFC");
    ExecuteWinDev("FERME");
}

// Tables given their lines once the window shows: the columns take their
// texts' width, the window widening for them, and where the screen is too
// narrow the table scrolls sideways rather than cut a code or a heading.
TEST_F(Ecran, TableColumnsShowTheirHeadingsAndTextsWhole)
{
    const QRect ecran = ecranDuTest();
    InteractiveRuntime& ir = formes();
    ExecuteWinDev("OUVRE,LSTCCN2_IFC");
    QWidget* conventions = ir.currentForm();
    ASSERT_NE(conventions, nullptr);
    conventions->show();
    for (const char* ligne : {"00016\tTransports routiers", "00029\tHospitalisation à but non lucratif",
                              "01596\tBâtiment ouvriers (entreprises occupant jusqu'à 10 salariés)"})
        ExecuteWinDev(std::string("Table,Ajoute,CCN=") + ligne);
    ExecuteWinDev("MULTITACHE,-1");
    assied();
    colonnesEntieres(*conventions, "LSTCCN2_IFC");
    dansLEcran(*conventions, ecran, "LSTCCN2_IFC");

    ExecuteWinDev("OUVRE,IFC1_IFC");
    QWidget* synthese = ir.currentForm();
    ASSERT_NE(synthese, nullptr);
    synthese->show();
    ExecuteWinDev("Table,Ajoute,TABLE1=BERTHIER Anne\t67\t2032\t* 1.50\t3500\t732\t3888\t3023\t010000011");
    ExecuteWinDev("MULTITACHE,-1");
    assied();
    colonnesEntieres(*synthese, "IFC1_IFC");
    dansLEcran(*synthese, ecran, "IFC1_IFC");
    ExecuteWinDev("FERME");
    ExecuteWinDev("FERME");
}

// A message the box shows, and what the box looked like.
struct Boite {
    QRect cadre;
    QRect texte; // the label, in the box
    int largeurLigneMax = 0; // the widest line of the label
    QString montre;
    bool defile = false;
    bool defileEnLargeur = false;
    std::vector<QRect> boutons;
};

// Looks at the box once it shows, then clicks its first button.
void regardeBoite(Boite& vue)
{
    QTimer::singleShot(0, [&vue] {
        auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        vue.cadre = boite->frameGeometry();
        const QLabel* label = boite->findChild<QLabel*>("message");
        ASSERT_NE(label, nullptr);
        vue.montre = label->text();
        vue.texte = QRect(label->mapTo(boite, QPoint(0, 0)), label->size());
        for (const QString& ligne : label->text().split('\n'))
            vue.largeurLigneMax = std::max(vue.largeurLigneMax, label->fontMetrics().horizontalAdvance(ligne));
        const auto* defile = boite->findChild<QScrollArea*>();
        vue.defile = defile && defile->verticalScrollBar()->isVisible();
        vue.defileEnLargeur = defile && defile->horizontalScrollBar()->isVisible();
        if (vue.defile)
            vue.texte = QRect(defile->mapTo(boite, QPoint(0, 0)), defile->viewport()->size());
        QPushButton* premier = nullptr;
        for (QPushButton* b : boite->findChildren<QPushButton*>()) {
            vue.boutons.push_back(QRect(b->mapTo(boite, QPoint(0, 0)), b->size()));
            if (!premier)
                premier = b;
        }
        boutonsAtteints(*boite, boite->windowTitle().toStdString());
        if (premier)
            premier->click();
        else
            boite->reject();
    });
}

std::string mots(const QString& t)
{
    return t.simplified().toStdString();
}

// Long messages as the program gives them: one paragraph of more than 1,900
// pixels naming a path, a question as long as the gateway takes, a path
// longer than any line, and a text taller than the screen. Each box lies
// inside the screen with its buttons under the text, no line is wider than
// the box, and every word is shown.
TEST_F(Ecran, LongMessagesAndQuestionsLieInsideTheScreen)
{
    const QRect ecran = ecranDuTest();
    const std::string chemin = "/home/conseil/Documents/dossiers/clients/2025/MENUISERIE DES CANUTS/donnees/ifcsocial.db";
    const std::string absent = "Le fichier de données " + chemin
        + " est absent alors que PARAM.DTA désigne l'entreprise 01000011 : la base de données de cette "
          "installation a été déplacée ou supprimée. Elle n'est pas remplacée par une base neuve, et rien n'a été "
          "modifié. Pour réparer, remettez dans le dossier le fichier ifcsocial.db d'une sauvegarde du dossier des "
          "données ; en cas de doute, contactez le service technique.";
    std::string haut;
    for (int i = 1; i <= 120; ++i)
        haut += "Ligne " + std::to_string(i) + " du journal conservé faute de place\n";
    const std::string sansEspace = "/" + std::string(300, 'x') + "/fin";
    struct Cas {
        const char* nom;
        std::string message;
        bool question; // asked through the window runtime
        bool defile;
    };
    const Cas cas[] = {
        {"missing data file", absent, false, false},
        {"question", "Désirez-vous remplacer le fichier " + chemin + " par celui de l'archive que vous venez de choisir ? Les salariés de l'entreprise seront remplacés.", true, false},
        {"word longer than a line", sansEspace, false, false},
        {"taller than the screen", haut, false, true},
    };
    auto runtime = std::make_unique<InteractiveRuntime>(kDescriptions);
    installWindowRuntime(std::move(runtime));
    ModuleWinDevDemarre = false;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Boite vue;
        regardeBoite(vue);
        if (c.question) {
            ASSERT_LT(c.message.size(), 248u); // the gateway's commands are 255 bytes at most
            ExecuteWinDev("OUINON," + c.message);
            EXPECT_EQ(ValeurRetourWinDev, 1);
        } else {
            EXPECT_EQ(showMessageBox("Erreur", c.message, BoutonsOk), 1);
        }
        EXPECT_TRUE(ecran.contains(vue.cadre)) << texte(vue.cadre) << " sur " << texte(ecran);
        EXPECT_LE(vue.largeurLigneMax, messageBoxReadableWidth);
        EXPECT_TRUE(QRect(QPoint(0, 0), vue.cadre.size()).contains(vue.texte)) << texte(vue.texte);
        EXPECT_EQ(vue.defile, c.defile);
        EXPECT_FALSE(vue.defileEnLargeur);
        ASSERT_FALSE(vue.boutons.empty());
        for (const QRect& b : vue.boutons)
            EXPECT_GT(b.top(), vue.texte.bottom()) << "a button over the text";
        // Cut lines only: the same words, a long word in pieces.
        QString montre = vue.montre;
        if (c.message == sansEspace)
            montre.remove('\n');
        EXPECT_EQ(mots(montre), mots(QString::fromStdString(c.message)));
    }
}

// The same windows and boxes on the screens people use: laptops', an
// office screen, and the smallest screen supported.
TEST(EcranTailles, AtTheCommonScreenSizes)
{
    for (const auto& [largeur, hauteur] : {std::pair{1366, 768}, {1280, 800}, {1024, 768}, {800, 600}}) {
        std::string sortie;
        EXPECT_TRUE(passeAEcran("Ecran.*", largeur, hauteur, sortie)) << largeur << "x" << hauteur << "\n"
                                                                      << sortie;
    }
}

} // namespace
