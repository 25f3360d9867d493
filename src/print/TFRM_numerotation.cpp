/*
 * Edits the print numbering settings held in OptionsNumerotation and saves them through SysVek.
 * TypeNumerotation is a set of bits: 1 puts in the folder name, 2 the chapter name, 4 the page
 * number; 0 means no numbering and exactly 4 means one numbering for the whole folder. FormShow
 * turns the bits into radio buttons and lists, and Applique turns the lists back into bits, so
 * lists must match the bits even while hidden. The flag remplissage_ keeps list signals from
 * reaching Applique while code fills the lists. Execute runs the form as a window or as a script
 * exchange over the same handlers.
 */
#include "print/TFRM_numerotation.h"

#include "platform/text/Encodage.h"
#include "print/Numerotation.h"
#include "platform/windows/SessionDriver.h"
#include "print/SysVek.h"
#include "print/TAOLButton.h"
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "services/Conversions.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <map>

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Gives an empty string when SocieteNumerotation is not set, so callers can compare and display
// the result without a check of their own.
std::string nomSociete()
{
    return SocieteNumerotation ? NettoieChaine(SocieteNumerotation->Nom(), 2) : std::string();
}

// Puts the "+" only between parts: the first part added to an empty example gets none. The text
// goes through fromUtf8 because one part has an accent.
void ajouteExemple(QString& exemple, const char* partie)
{
    if (!exemple.isEmpty())
        exemple += "+";
    exemple += QString::fromUtf8(partie);
}

} // namespace

// Builds the widgets without reading any setting; the values shown come from FormShow.
TFRM_numerotation::TFRM_numerotation(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("Modification des options de numérotation..."));
    setStyleSheet("QLabel, QRadioButton, QGroupBox { color: rgb(86, 86, 86); }");

    auto* principal = new QVBoxLayout(this);
    auto* groupe = new QGroupBox(QString::fromUtf8(" Voulez-vous numéroter les impressions ?  "), this);
    auto* radios = new QVBoxLayout(groupe);
    RDX_oui = new QRadioButton(QString::fromUtf8("Je veux une numérotation par chapitre"), groupe);
    RDX_Non = new QRadioButton(QString::fromUtf8("Je ne veux pas de numérotation"), groupe);
    RDX_tout = new QRadioButton(QString::fromUtf8("Je veux une numérotation globale de mon dossier"), groupe);
    radios->addWidget(RDX_oui);
    radios->addWidget(RDX_Non);
    radios->addWidget(RDX_tout);
    RDX_Non->setChecked(true);
    principal->addWidget(groupe);

    GBX_option = new QGroupBox(" Options  ", this);
    auto* options = new QVBoxLayout(GBX_option);
    options->addWidget(new QLabel("La numérotation est formatée de la manière suivante : ", GBX_option));
    Lab_exemple = new QLabel(GBX_option);
    Lab_exemple->setStyleSheet("font-weight: bold;");
    options->addWidget(Lab_exemple);
    options->addWidget(new QLabel(QString::fromUtf8("Paramétrage du nom du dossier : "), GBX_option));
    auto* ligneNom = new QHBoxLayout;
    CBX_nomDossier = new QComboBox(GBX_option);
    CBX_nomDossier->addItems({"Vide", QString::fromUtf8("Nom de la société"), "Autre"});
    EDT_nomDossier = new QLineEdit(GBX_option);
    EDT_nomDossier->setMaxLength(50);
    ligneNom->addWidget(CBX_nomDossier);
    ligneNom->addWidget(new QLabel("-> Si autre", GBX_option));
    ligneNom->addWidget(EDT_nomDossier);
    options->addLayout(ligneNom);
    options->addWidget(new QLabel(QString::fromUtf8("Paramétrage des chapitres et de leur numérotation :"), GBX_option));
    cbx_chapitre = new QComboBox(GBX_option);
    cbx_chapitre->addItems({"Vide", "Nom du chapitre"});
    CBX_numerotation = new QComboBox(GBX_option);
    CBX_numerotation->addItems({QString::fromUtf8("Ne pas numéroter les pages dans le chapitre"),
                                QString::fromUtf8("Numéro les pages dans le chapitre")});
    options->addWidget(cbx_chapitre);
    options->addWidget(CBX_numerotation);
    principal->addWidget(GBX_option);

    // Flat owner-drawn buttons, white on white, each carrying its label.
    auto* boutons = new QHBoxLayout;
    DAZButton1 = new TAOLButton(this, "DAZButton1");
    DAZButton2 = new TAOLButton(this, "DAZButton2");
    Valider = new QLabel("Valider", DAZButton1);
    Quitter = new QLabel("Quitter", DAZButton2);
    QFont police("Verdana", 12);
    police.setBold(true);
    for (TAOLButton* b : {DAZButton1, DAZButton2}) {
        b->setCaption({});
        b->setColor(0xFFFFFF);
        b->setFontColor(0xFFFFFF);
        b->setFont(police);
        b->setFixedSize(b->size()); // the button's own size: it has no size hint
        b->setCursor(Qt::PointingHandCursor);
        boutons->addWidget(b);
    }
    DAZButton1->OnClick = [this](TAOLButton*) { valide(); };
    DAZButton2->OnClick = [this](TAOLButton*) { reject(); };
    for (QLabel* l : {Valider, Quitter}) {
        l->setAlignment(Qt::AlignCenter);
        // The label is in no layout, so it takes the button's rectangle once, here, after the size
        // has been fixed above. It covers the whole button and therefore receives the mouse first,
        // which is why the event filter has to handle the click.
        l->setGeometry(l->parentWidget()->rect());
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    boutons->addStretch();
    principal->addLayout(boutons);

    // Connected last: filling an empty list selects its first item and emits currentIndexChanged,
    // which would otherwise reach the handlers while the form is half built. The radios use
    // clicked, which setChecked does not emit, so code can check one without running choixRadio.
    for (QRadioButton* r : {RDX_oui, RDX_Non, RDX_tout})
        connect(r, &QRadioButton::clicked, this, [this] { choixRadio(); });
    connect(CBX_nomDossier, &QComboBox::currentIndexChanged, this, [this] { nomDossierChange(); });
    connect(cbx_chapitre, &QComboBox::currentIndexChanged, this, [this] { chapitreChange(); });
    connect(CBX_numerotation, &QComboBox::currentIndexChanged, this, [this] { appliqueSansBoucle(); });
    connect(EDT_nomDossier, &QLineEdit::editingFinished, this, [this] { appliqueSansBoucle(); });
}

// Makes the two labels act as the buttons they cover: hover styling on enter and leave, and the
// action on mouse release.
bool TFRM_numerotation::eventFilter(QObject* objet, QEvent* e)
{
    auto* label = qobject_cast<QLabel*>(objet);
    if (label && (label == Valider || label == Quitter)) {
        if (e->type() == QEvent::Enter)
            label->setStyleSheet("font-weight: bold; text-decoration: underline;");
        else if (e->type() == QEvent::Leave)
            label->setStyleSheet({});
        else if (e->type() == QEvent::MouseButtonRelease) {
            if (label == Valider)
                valide();
            else
                reject();
            // The release stops here. The button below has the same action bound to its OnClick,
            // so passing the event on could run it twice.
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

// Applies once more before closing, because a radio choice has so far changed only the type in
// memory, and a click on a label may leave the name field without editingFinished having fired.
void TFRM_numerotation::valide()
{
    Applique();
    accept();
}

void TFRM_numerotation::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

// Loads the settings and shows them. It runs on each show event, and executeScript calls it
// directly.
void TFRM_numerotation::FormShow()
{
    LitReglagesNumerotation();
    const int type = OptionsNumerotation.TypeNumerotation;
    // Kept from the first showing only, so that Modifie compares with the values before any edit
    // even if the form is shown again.
    if (!depart_)
        depart_ = std::make_pair(type, OptionsNumerotation.NomDossier);
    remplissage_ = true;
    if (type == 0) {
        CBX_nomDossier->setCurrentIndex(0);
        cbx_chapitre->setCurrentIndex(0);
        CBX_numerotation->setCurrentIndex(0);
        EDT_nomDossier->setEnabled(false);
        EDT_nomDossier->clear();
        GBX_option->setVisible(false);
        RDX_Non->setChecked(true);
    } else if (type == 4) {
        RDX_tout->setChecked(true);
        GBX_option->setVisible(false);
        CBX_nomDossier->setCurrentIndex(0);
        cbx_chapitre->setCurrentIndex(0);
        CBX_numerotation->setCurrentIndex(1);
        EDT_nomDossier->setEnabled(false);
        EDT_nomDossier->clear();
    } else {
        GBX_option->setVisible(true);
        RDX_oui->setChecked(true);
        listesDepuisDrapeaux();
        // Page numbers can be chosen only when the chapter name is part of the numbering.
        CBX_numerotation->setEnabled(cbx_chapitre->currentIndex() == 1);
        CBX_numerotation->setCurrentIndex(cbx_chapitre->currentIndex() == 1 ? 1 : 0);
    }
    remplissage_ = false;
}

// Sets the lists, the name field and the example text from the bits. Type 3, for instance, selects
// a folder name and the chapter name, and the example reads both joined by "+".
void TFRM_numerotation::listesDepuisDrapeaux()
{
    const int type = OptionsNumerotation.TypeNumerotation;
    QString exemple;
    // The previous value is put back at the end instead of false, since FormShow and choixRadio
    // call this inside their own guarded section.
    const bool remplissage = remplissage_;
    remplissage_ = true;
    if (type & 1) {
        // Only the text is stored, not the list choice, so the choice is worked out by comparison.
        // A name typed under "Autre" that equals the company name comes back as the company entry.
        const bool autre = OptionsNumerotation.NomDossier != nomSociete();
        CBX_nomDossier->setCurrentIndex(autre ? 2 : 1);
        EDT_nomDossier->setEnabled(autre);
        EDT_nomDossier->setText(q(autre ? OptionsNumerotation.NomDossier : nomSociete()));
        exemple = "Nom Dossier ";
    } else {
        CBX_nomDossier->setCurrentIndex(0);
        EDT_nomDossier->setEnabled(false);
        EDT_nomDossier->clear();
    }
    if (type & 2) {
        cbx_chapitre->setCurrentIndex(1);
        ajouteExemple(exemple, " Nom Chapitre ");
    } else {
        cbx_chapitre->setCurrentIndex(0);
    }
    if (type & 4) {
        CBX_numerotation->setCurrentIndex(1);
        ajouteExemple(exemple, " Numéro de page ");
    } else {
        CBX_numerotation->setCurrentIndex(0);
    }
    Lab_exemple->setText(exemple);
    remplissage_ = remplissage;
}

// Turns the radio choice into a type, then redraws the form from it. Nothing is saved here; that
// waits for the next Applique.
void TFRM_numerotation::choixRadio()
{
    int& type = OptionsNumerotation.TypeNumerotation;
    // Starting from 0, the chapter choice begins with the folder name alone, type 1. A type
    // already made of chapter options is kept: 6 stays 6 when RDX_oui is clicked again, while
    // RDX_tout makes it 4.
    if (type == 0) {
        if (RDX_oui->isChecked())
            type = 1;
        else if (RDX_tout->isChecked())
            type = 4;
    } else if (!RDX_oui->isChecked() && !RDX_tout->isChecked()) {
        type = 0;
    } else if (RDX_tout->isChecked()) {
        type = 4;
    } else if (type == 4 && RDX_oui->isChecked()) {
        type = 1;
    }

    remplissage_ = true;
    if (type == 0) {
        CBX_nomDossier->setCurrentIndex(0);
        cbx_chapitre->setCurrentIndex(0);
        CBX_numerotation->setCurrentIndex(0);
        GBX_option->setVisible(false);
        RDX_Non->setChecked(true);
    } else if (type == 4) {
        GBX_option->setVisible(false);
        RDX_tout->setChecked(true);
        CBX_nomDossier->setCurrentIndex(0);
        cbx_chapitre->setCurrentIndex(0);
        CBX_numerotation->setCurrentIndex(0);
    } else {
        GBX_option->setVisible(true);
        RDX_oui->setChecked(true);
    }
    // Has the last word on the lists: for type 4 it moves CBX_numerotation from the 0 set above to
    // 1, so a later Applique finds 4 again.
    listesDepuisDrapeaux();
    remplissage_ = false;
}

void TFRM_numerotation::nomDossierChange()
{
    if (remplissage_)
        return;
    switch (CBX_nomDossier->currentIndex()) {
    case 1:
        EDT_nomDossier->setEnabled(false);
        EDT_nomDossier->setText(q(nomSociete()));
        break;
    case 2:
        EDT_nomDossier->setEnabled(true);
        // The company name serves as a starting text that the user can edit.
        EDT_nomDossier->setText(q(nomSociete()));
        break;
    default:
        EDT_nomDossier->setEnabled(false);
        EDT_nomDossier->clear();
        break;
    }
    // Called directly because setText does not emit editingFinished.
    Applique();
}

void TFRM_numerotation::chapitreChange()
{
    if (remplissage_)
        return;
    // Guarded so that the change to the page list does not trigger its own Applique; the single
    // call below sees both lists in their final state.
    remplissage_ = true;
    const bool chapitre = cbx_chapitre->currentIndex() == 1;
    CBX_numerotation->setCurrentIndex(chapitre ? 1 : 0);
    CBX_numerotation->setEnabled(chapitre);
    remplissage_ = false;
    Applique();
}

void TFRM_numerotation::appliqueSansBoucle()
{
    if (!remplissage_)
        Applique();
}

// Rebuilds each bit from its list, refreshes the example and saves. With "Autre", a chapter name
// and page numbers, the type becomes 1 + 2 + 4 = 7; setting the folder name to "Vide" then clears
// bit 1 and leaves 6.
void TFRM_numerotation::Applique()
{
    int& type = OptionsNumerotation.TypeNumerotation;
    QString exemple;
    if (CBX_nomDossier->currentIndex() == 0) {
        type &= ~1;
        OptionsNumerotation.NomDossier.clear();
    } else {
        exemple = "Nom Dossier ";
        type |= 1;
        OptionsNumerotation.NomDossier = CoupeCaracteres(EDT_nomDossier->text().toStdString(), 50);
    }
    if (cbx_chapitre->currentIndex() == 0) {
        type &= ~2;
    } else {
        ajouteExemple(exemple, " Nom Chapitre ");
        type |= 2;
    }
    if (CBX_numerotation->currentIndex() == 0) {
        type &= ~4;
    } else {
        ajouteExemple(exemple, " Numéro de page ");
        type |= 4;
    }
    Lab_exemple->setText(exemple);
    IniFile sys = SysVek();
    sys.ecrit("Numerotation", "Type", std::to_string(type));
    // Written even when the folder name is off, so the cleared text replaces the former one.
    sys.ecrit("Numerotation", CleNomDossier(), OptionsNumerotation.NomDossier);
}

namespace {

// Runs the dialog until it closes; QDialog::Accepted when validated.
class PiloteNumerotation {
public:
    virtual ~PiloteNumerotation() = default;
    virtual int Conduit(TFRM_numerotation& dialogue) = 0;
};

// exec shows the window, and the show event fills it through FormShow.
class PiloteDialogue : public PiloteNumerotation {
public:
    int Conduit(TFRM_numerotation& dialogue) override { return dialogue.exec(); }
};

class PiloteScript : public PiloteNumerotation {
public:
    int Conduit(TFRM_numerotation& dialogue) override { return dialogue.executeScript(); }
};

// Both drivers are static because a reference to one of them is returned; they hold no data, so
// successive dialogs can share them.
PiloteNumerotation& pilote()
{
    static PiloteDialogue dialogue;
    static PiloteScript script;
    return sessionDriver<PiloteNumerotation>(dialogue, script);
}

} // namespace

int TFRM_numerotation::Execute()
{
    return pilote().Conduit(*this);
}

// Judges by the settings and not by how the dialog closed, since Applique changes them while the
// form is still open. False as long as the form has never been filled.
bool TFRM_numerotation::Modifie() const
{
    return depart_ && *depart_ != std::make_pair(OptionsNumerotation.TypeNumerotation, OptionsNumerotation.NomDossier);
}

// Plays the form as an exchange of fields: show the values, wait for a reply, apply what changed,
// and start again until "ESC" or "VAL".
int TFRM_numerotation::executeScript()
{
    FormShow();
    ExecuteWinDev("OUVRE,TFRM_NUMEROTATION");
    // Positions in the script count from 1, so anything below 1 falls back to the given default.
    const auto numero = [](const std::string& texte, int defaut) {
        const int n = static_cast<int>(ChaineEnEntier(texte));
        return n >= 1 ? n : defaut;
    };
    int resultat = QDialog::Rejected;
    for (;;) {
        // What the window shows; a field the script leaves as shown changes nothing.
        const int radio = RDX_oui->isChecked() ? 1 : RDX_tout->isChecked() ? 3
                                                                           : 2;
        const std::pair<QComboBox*, const char*> listes[] = {
            {CBX_nomDossier, "CBX_nomDossier"}, {cbx_chapitre, "cbx_chapitre"}, {CBX_numerotation, "CBX_numerotation"}};
        std::map<std::string, std::string> montres = {{"RDX", std::to_string(radio)},
                                                      {"EDT_nomDossier", EDT_nomDossier->text().toStdString()},
                                                      {"Lab_exemple", Lab_exemple->text().toStdString()}};
        for (const auto& [liste, nom] : listes)
            montres[nom] = std::to_string(liste->currentIndex() + 1);
        for (const auto& [nom, valeur] : montres)
            AfficheChamp(nom, valeur);
        ExecuteWinDev("ECRAN,SAISIE");
        const std::string reponse = ReponseWinDev;
        if (reponse == "ESC")
            break;
        // Compares with what was shown, not with the current state. If the script picks radio 3,
        // choixRadio resets the lists; list values returned untouched must then be skipped, or
        // they would undo that reset.
        const auto tape = [&](const char* nom, std::string& texte) {
            RecupereChamp(nom, 0, texte);
            return texte != montres[nom];
        };
        // In the order a user would: the choice, then the lists, then the name.
        std::string texte;
        if (tape("RDX", texte)) {
            const int choix = numero(texte, radio);
            if (choix <= 3) {
                (choix == 1 ? RDX_oui : choix == 3 ? RDX_tout
                                                   : RDX_Non)
                    ->setChecked(true);
                // Called by hand because setChecked does not emit clicked.
                choixRadio();
            }
        }
        for (const auto& [liste, nom] : listes) {
            if (!tape(nom, texte))
                continue;
            const int item = numero(texte, liste->currentIndex() + 1);
            // A disabled list or a position past its end is ignored, as a user could not pick it
            // either. Setting the index fires the same handlers as in the window: item 2 of
            // cbx_chapitre also enables CBX_numerotation, which comes later in this loop and can
            // be changed in the same reply.
            if (item <= liste->count() && liste->isEnabled() && item != liste->currentIndex() + 1)
                liste->setCurrentIndex(item - 1);
        }
        if (tape("EDT_nomDossier", texte) && EDT_nomDossier->isEnabled()) {
            EDT_nomDossier->setText(QString::fromStdString(texte).left(50));
            appliqueSansBoucle();
        }
        // Any other reply goes round again and shows the updated fields.
        if (reponse == "VAL") {
            Applique();
            resultat = QDialog::Accepted;
            break;
        }
    }
    ExecuteWinDev("FERME");
    return resultat;
}
