/*
 * Lets the person pick the print colours, either in a Qt dialog or through a scripted window, both
 * working on the same ColorChoiceModel. runColorThemeDialog builds the dialog, pilote picks the
 * driver and its Conduit returns true for a validated choice. In the Qt form, clicks change the
 * model and rafraichit then redraws the swatches from it; in a script, dialogueScripte loops on
 * answer codes instead. Since the clicks act on the theme at once, leaving without validating ends
 * with ThemeCouleur put back from a copy.
 */
#include "print/TChxCouleur.h"

#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "platform/windows/Ecran.h"
#include "platform/windows/SessionDriver.h"
#include "print/SysVek.h"
#include "print/TEncartaButton.h"
#include "print/ThemeCouleur.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"

namespace {

QString fond(WindowsColor c)
{
    return QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(toQColor(c).name());
}

// The system's message box, which window scripts answer too.
ColorChoiceModel::Hooks complete(ColorChoiceModel::Hooks hooks)
{
    // Hooks are filled one by one, so a caller may give one and keep the message box for the
    // other.
    if (!hooks.information)
        hooks.information = [](const std::string& t) { MessageInformation(t); };
    if (!hooks.question)
        // Leaving without the changes: « Non », which keeps them, answers Return.
        hooks.question = [](const std::string& t) { return BoiteMessage("Confirmation", t, BoutonsOuiNon, 2) == 1; };
    return hooks;
}

TEncartaButton* bouton(const QString& nom, const QString& texte, QWidget* parent)
{
    auto* b = new TEncartaButton(parent, nom);
    b->setObjectName(nom);
    // Needed because a control with a parent starts with its name as caption, here BT1 or BT2.
    b->setCaption(texte);
    b->resize(127, 30);
    b->setColorBorder(7668033);
    b->setColorOver(33023);
    b->setColorDown(33023);
    b->setColorOverCaption(0xFFFFFF);
    return b;
}

} // namespace

TChxCouleur::TChxCouleur(bool& style2015, const std::string& impressions2015, const std::string& distributeur,
                         IniFile& reglages, QWidget* parent, ColorChoiceModel::Hooks hooks)
    : QDialog(parent)
    , modele_(style2015, impressions2015, distributeur, reglages, complete(std::move(hooks)))
{
    setWindowTitle(QStringLiteral("Changer le thème de couleur des impressions"));
    setFixedSize(413, 340);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* predefinies = new QGroupBox(QStringLiteral("Choix des couleurs prédéfinies"), this);
    predefinies->setGeometry(8, 8, 190, 120);
    const char* const noms[6] = {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "Panel8"};
    // Two rows of three: i = 4 falls in column 1, row 1, at x 73 and y 70. The last index, 5, is
    // Panel8, as Panel6 names the preview and Panel9 the custom colour.
    for (int i = 0; i < 6; ++i) {
        auto* p = new QToolButton(predefinies);
        p->setObjectName(QString::fromLatin1(noms[i]));
        p->setGeometry(15 + (i % 3) * 58, 22 + (i / 3) * 48, 40, 40);
        // i is captured by value, so each button keeps its own preset number after the loop has
        // ended.
        connect(p, &QToolButton::clicked, this, [this, i] {
            modele_.cliquePreset(i);
            rafraichit();
        });
        presets_[i] = p;
    }

    auto* personnaliser = new QGroupBox(QStringLiteral("Personnaliser"), this);
    personnaliser->setGeometry(8, 136, 190, 110);
    lien_ = new QLabel(QStringLiteral("<a href=\"#\">Cliquez ici pour changer la couleur ...</a>"), personnaliser);
    lien_->setGeometry(10, 20, 175, 34);
    lien_->setWordWrap(true);
    lien_->setCursor(Qt::PointingHandCursor);
    connect(lien_, &QLabel::linkActivated, this, [this] { choisitCouleur(); });
    perso_ = new QToolButton(personnaliser);
    perso_->setObjectName(QStringLiteral("Panel9"));
    perso_->setGeometry(15, 60, 40, 40);
    connect(perso_, &QToolButton::clicked, this, [this] {
        modele_.cliquePerso();
        rafraichit();
    });
    // Shown in the grey-text colour, as the group is secondary to the presets.
    personnaliser->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(toQColor(0xFF000011).name()));

    libelle_ = new QLabel(this);
    libelle_->setWordWrap(true);
    libelle_->setGeometry(210, 12, 195, 34);
    apercu_ = new QFrame(this);
    apercu_->setObjectName(QStringLiteral("Panel6"));
    apercu_->setGeometry(260, 56, 80, 80);

    elements_ = new QListWidget(this);
    elements_->setObjectName(QStringLiteral("lstChoixElements"));
    elements_->setGeometry(210, 50, 190, 136);
    // Rows follow kElements, and the row number is what choisitElement receives, so the two orders
    // must stay the same.
    for (const char* e : ColorChoiceModel::kElements)
        elements_->addItem(QString::fromUtf8(e));

    auto* valider = bouton(QStringLiteral("BT1"), QStringLiteral("Valider"), this);
    valider->move(30, 300);
    valider->OnClick = [this](TEncartaButton*) {
        modele_.valide();
        accept();
    };
    auto* quitter = bouton(QStringLiteral("BT2"), QStringLiteral("Quitter"), this);
    quitter->move(256, 300);
    // This is the override below, so the button, like Escape, goes through modele_.quitte().
    quitter->OnClick = [this](TEncartaButton*) { reject(); };

    modele_.ouvre();
    elements_->setVisible(modele_.style2015());
    // The list covers the preview's first place, so with the 2015 style the preview goes under it:
    // the list ends at y 186, the preview starts at 192.
    if (modele_.style2015())
        apercu_->move(248, 192);
    // The row is set before the signal is connected, so this first selection does not come back as
    // a choice of the user.
    elements_->setCurrentRow(modele_.elementChoisi());
    connect(elements_, &QListWidget::currentRowChanged, this, [this](int row) {
        modele_.choisitElement(row);
        rafraichit();
    });
    rafraichit();
}

void TChxCouleur::rafraichit()
{
    for (int i = 0; i < 6; ++i)
        presets_[i]->setStyleSheet(fond(modele_.preset(i)));
    perso_->setStyleSheet(fond(modele_.perso()));
    apercu_->setStyleSheet(fond(modele_.apercu()));
    libelle_->setText(QString::fromUtf8(modele_.libelleActuel()));
}

void TChxCouleur::choisitCouleur()
{
    // Qt's custom colours are shared by the whole application: they are loaded from the model
    // before the dialog and read back after it. A cancelled dialog returns an invalid colour and
    // the model is left untouched.
    const auto personnalisees = modele_.couleursPersonnalisees();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(personnalisees[i]));
    const QColor choisie = QColorDialog::getColor(toQColor(modele_.perso()), this,
                                                  QStringLiteral("Couleur"), QColorDialog::DontUseNativeDialog);
    if (!choisie.isValid())
        return;
    std::array<WindowsColor, 16> apres{};
    for (int i = 0; i < 16; ++i)
        apres[i] = fromQColor(QColorDialog::customColor(i));
    modele_.couleurChoisie(fromQColor(choisie), apres);
    rafraichit();
}

void TChxCouleur::reject()
{
    // When quitte() answers false the dialog stays open.
    if (modele_.quitte())
        QDialog::reject();
}

namespace {

// The dialog in a scripted session, as the window "TCHXCOULEUR".
bool dialogueScripte(ColorChoiceModel& modele)
{
    ExecuteWinDev("OUVRE,TCHXCOULEUR");
    if (modele.style2015())
        for (const char* element : ColorChoiceModel::kElements)
            ExecuteWinDev(std::string("LISTE,AJOUTE,lstChoixElements=") + element);
    // Answer codes have three characters: "PA" and the panel's number.
    const char* const panneaux[6] = {"PA1", "PA2", "PA3", "PA4", "PA5", "PA8"};
    bool valide = false;
    for (;;) {
        AfficheChamp("LIBELLE", modele.libelleActuel());
        AfficheChamp("APERCU", colorText(modele.apercu()));
        AfficheChamp("PERSO", colorText(modele.perso()));
        if (modele.style2015() && modele.elementChoisi() >= 0)
            AfficheChamp("lstChoixElements", std::to_string(modele.elementChoisi() + 1));
        ExecuteWinDev("ECRAN,SAISIE");
        // Copied at once, since the list command below goes through the same ExecuteWinDev and
        // could replace the answer.
        const std::string reponse = ReponseWinDev;
        if (modele.style2015()) {
            ExecuteWinDev("LISTE,SELECT,?,lstChoixElements");
            // The script counts rows from 1, the model from 0. The selection is taken before the
            // answer, so a colour clicked in the same turn goes to the newly chosen element.
            if (ValeurRetourWinDev >= 1 && ValeurRetourWinDev - 1 != modele.elementChoisi())
                modele.choisitElement(ValeurRetourWinDev - 1);
        }
        for (int i = 0; i < 6; ++i)
            if (reponse == panneaux[i])
                modele.cliquePreset(i);
        if (reponse == "PA9") {
            modele.cliquePerso();
        } else if (reponse == "COU") {
            std::string texte;
            RecupereChamp("COULEUR", 0, texte);
            WindowsColor couleur = 0;
            // A text that cannot be read leaves the model as it is and the loop asks again.
            if (parseColorText(texte, couleur))
                modele.couleurChoisie(couleur, modele.couleursPersonnalisees());
            else
                MessageInformation("Couleur illisible : " + texte + " (un nom de couleur ou $00BBVVRR).");
        } else if (reponse == "VAL") {
            modele.valide();
            valide = true;
            // A refused quit matches no branch, so the window is shown again.
            break;
        } else if (reponse == "ESC" && modele.quitte()) {
            break;
        }
    }
    ExecuteWinDev("FERME");
    return valide;
}

// Runs the dialog until it closes; true when the user validated a change.
class PiloteChxCouleur {
public:
    virtual ~PiloteChxCouleur() = default;
    virtual bool Conduit(TChxCouleur& dialogue) = 0;
};

class PiloteDialogue : public PiloteChxCouleur {
public:
    bool Conduit(TChxCouleur& dialogue) override
    {
        // Asked from a form, over it: it goes down and comes back with it.
        if (!dialogue.parentWidget())
            tiensAuDessus(dialogue, fenetreQuiDemande());
        return dialogue.exec() == QDialog::Accepted;
    }
};

class PiloteScript : public PiloteChxCouleur {
public:
    // The Qt dialog is built but not shown: its constructor has already called ouvre() on the
    // model, which dialogueScripte does not do itself.
    bool Conduit(TChxCouleur& dialogue) override { return dialogueScripte(dialogue.modele()); }
};

PiloteChxCouleur& pilote()
{
    static PiloteDialogue dialogue;
    static PiloteScript script;
    return sessionDriver<PiloteChxCouleur>(dialogue, script);
}

} // namespace

bool runColorThemeDialog(QWidget* parent)
{
    TParamDTA param;
    // Declared before the dialog, which takes it by reference, so that it is destroyed after it.
    IniFile reglages = SysVek();
    // The colours change as they are clicked: left without "Valider", the
    // theme is the one before.
    const TThemeCouleur2015 avant = ThemeCouleur;
    TChxCouleur dialogue(StyleImpression2015, param.Lit("IMPRESSIONS2015"), CodeDistributeur, reglages, parent);
    // The result is modifie(), so a validated dialog may still give false; the theme is put back
    // only on the other path.
    if (pilote().Conduit(dialogue))
        return dialogue.modele().modifie();
    ThemeCouleur = avant;
    return false;
}
