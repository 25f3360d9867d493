/*
 * Turns the help data file into two views: an HTML page on disk that uses scripts, and a Qt dialog
 * with the same titles and texts without them. Both views get their sections through LignesAide
 * and LitSectionsAide. OuvreAssistance first settles HandleAssistance through a WinDev field and
 * commands, writes the page again when its date no longer matches the data file, then shows the
 * dialog and has the page loaded. The on/off setting is kept apart, in the parameter file, and
 * passes through the shared TableParam.
 */
#include "shell/Assistance.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <QDialog>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "platform/windows/Ecran.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/Horloge.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"

namespace fs = std::filesystem;

// 0 means no window handle. The value comes from the field LEHandleFenetre, not from the Qt
// dialog, and is what AssistanceOuverte tests.
int32_t HandleAssistance = 0;
bool AssistancePositionnee = false;
std::string PageAssistance;

namespace {

const char* const fichierDonnees = "AIDE_IFC.DAT";
// 20 characters long, so the date behind it starts at character 21. PageAideAJour has that 21
// written out: a change to this text must change it as well.
const char* const marqueDate = "<!--DATECREATIONVEK:";

fs::path cheminDonnees()
{
    return currentFolder() / fichierDonnees;
}

fs::path cheminPage()
{
    return currentFolder() / ("AIDE_" + CodeLogiciel + CodeDistributeur + ".Html");
}

std::string fichierParametres()
{
    return CheminParamDTA.empty() ? std::string("..\\FIC01\\PARAM.DTA") : CheminParamDTA;
}

std::string litChamp(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

std::string dateTexte(int jour, int mois, int annee, int heure, int minute, int seconde)
{
    // Fixed width, 19 characters for a four-digit year, as in "05/03/2024 09:07:00"; PageAideAJour
    // compares that many.
    char texte[64];
    std::snprintf(texte, sizeof texte, "%02d/%02d/%04d %02d:%02d:%02d", jour, mois, annee, heure, minute, seconde);
    return texte;
}

// Texts of the data file go into the page as text, never as markup.
std::string echappeHtml(const std::string& texte)
{
    std::string sortie;
    for (char c : texte) {
        switch (c) {
        case '&': sortie += "&amp;"; break;
        case '<': sortie += "&lt;"; break;
        case '>': sortie += "&gt;"; break;
        case '"': sortie += "&quot;"; break;
        case '\'': sortie += "&#39;"; break;
        default: sortie += c;
        }
    }
    return sortie;
}

std::string echappeJavaScript(const std::string& texte)
{
    std::string sortie;
    for (char c : texte) {
        switch (c) {
        case '\\': sortie += "\\\\"; break;
        case '\'': sortie += "\\'"; break;
        case '"': sortie += "\\\""; break;
        case '\n': sortie += "\\n"; break;
        case '\r': sortie += "\\r"; break;
        default: sortie += c;
        }
    }
    return sortie;
}

// A text that ChangeMessage puts into the page: HTML-escaped for the element
// it lands in, then escaped for the string literal, then for the attribute
// that holds the script.
std::string messageScript(const std::string& texte)
{
    // "l'eau" becomes "l&#39;eau", which the JavaScript step leaves alone, then "l&amp;#39;eau".
    // The browser undoes the layers in reverse: the attribute gives back "l&#39;eau", the literal
    // passes it on, and the element shows "l'eau". Another order would let a quote end the literal
    // or the attribute.
    return echappeHtml(echappeJavaScript(echappeHtml(texte)));
}

void ecritSection(std::vector<std::string>& lignes, int s, const SectionAide& section)
{
    // The number ties a section's form, script calls and DIV together, so it must be unique within
    // the page.
    const std::string n = std::to_string(s);
    const std::string texte = messageScript(section.texte);
    lignes.push_back("<form id=\"form" + n + "\" name=\"form" + n + "\" method=\"post\" action=\"\"> ");
    lignes.push_back("  <label>");
    lignes.push_back("  <label>");
    lignes.push_back("  <input type=\"image\" name=\"imageField\" src=\"Punaise1.jpg\" />");
    lignes.push_back("  </label>");
    lignes.push_back("  <input type=\"checkbox\" name=\"checkbox\" value=\"checkbox\" onClick=\"ChangeMessage('" + texte
                     + "','ejs_texte" + n + "','')\" />");
    // The title lands straight in the element and needs one escape; the text goes through the
    // script and carries all three.
    lignes.push_back("  <A href=# onMouseOver=\"ChangeMessage('" + texte + "','ejs_texte" + n
                     + "', '')\"  onMouseOut=\"ChangeMessage('','ejs_texte" + n + "','form" + n
                     + "')\"><span class=\"Style2\">" + echappeHtml(section.titre) + "</span></A>");
    lignes.push_back("<DIV ID=ejs_texte" + n + " class=\"Style1\"></DIV>");
    lignes.push_back("</label>");
    lignes.push_back("</form>");
}

bool litLignes(const fs::path& chemin, std::vector<std::string>& lignes)
{
    // Lines are appended, and on failure lignes stays as it was. The callers here then carry on
    // without lines, which gives a help with no sections.
    std::string octets;
    if (litFichierOrdinaire(chemin, kTailleFichierProgrammeMax, octets) != LectureFichier::Lu)
        return false;
    const std::vector<std::string> lues = LignesAide(octets);
    lignes.insert(lignes.end(), lues.begin(), lues.end());
    return true;
}

// Written beside the page, then renamed over it: a failed write leaves the
// previous page whole.
bool ecritPage(const fs::path& chemin, const std::vector<std::string>& lignes)
{
    fs::path provisoire = chemin;
    provisoire += ".tmp";
    {
        // This block closes the file before it is renamed. Binary mode keeps the line ends as
        // written, and the stream is tested after the flush because buffered bytes may fail only
        // then.
        std::ofstream out(provisoire, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const std::string& ligne : lignes)
            out << Utf8VersCp1252(ligne) << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(provisoire, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(provisoire, chemin, ec);
    if (ec)
        fs::remove(provisoire, ec);
    return !ec;
}

// The assistant's own window, while it is open.
QPointer<QDialog>& fenetreAssistance()
{
    // Becomes null by itself once the dialog, set to delete on close, is destroyed; the next
    // showing then builds a new one.
    static QPointer<QDialog> fenetre;
    return fenetre;
}

// The help shows in the program's own window, beside its windows, with the
// texts of the page without scripts: a browser of the desktop would open it
// anywhere, or fail unseen. Headless runs show nothing.
void montrePage()
{
    const QString plateforme = QGuiApplication::platformName();
    if (plateforme == "offscreen" || plateforme == "minimal" || plateforme.isEmpty())
        return;
    AfficheFenetreAssistance();
}

} // namespace

// Builds the dialog if there is none, otherwise refills the one that is open; the data file is
// read again on each call. The dialog deletes itself on close, so callers must neither delete it
// nor keep a bare pointer to it.
QWidget* AfficheFenetreAssistance()
{
    QPointer<QDialog>& fenetre = fenetreAssistance();
    const bool nouvelle = !fenetre;
    if (nouvelle) {
        // A dialog of the program's window (not a window of its own): the
        // window manager keeps it above that window, minimises it and brings
        // it back with it, and it closes by its own button where no window
        // manager gives it a title bar.
        fenetre = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
        // It shows beside the program's window, which keeps the keyboard.
        fenetre->setAttribute(Qt::WA_ShowWithoutActivating);
        fenetre->setObjectName("Assistant");
        fenetre->setWindowTitle(QString::fromUtf8("Assistant"));
        auto* disposition = new QVBoxLayout(fenetre);
        disposition->setContentsMargins(4, 4, 4, 4);
        auto* texte = new QTextBrowser(fenetre);
        texte->setObjectName("TexteAssistant");
        disposition->addWidget(texte);
        auto* boutons = new QDialogButtonBox(fenetre);
        QPushButton* fermer = boutons->addButton(QString::fromUtf8("Fermer"), QDialogButtonBox::RejectRole);
        fermer->setObjectName("FermeAssistant");
        // Otherwise Enter pressed elsewhere in the dialog could trigger this button.
        fermer->setAutoDefault(false);
        QObject::connect(boutons, &QDialogButtonBox::rejected, fenetre, &QDialog::close);
        disposition->addWidget(boutons);
    }
    std::vector<std::string> lignes;
    litLignes(cheminDonnees(), lignes);
    fenetre->findChild<QTextBrowser*>("TexteAssistant")
        ->setHtml(QString::fromStdString(HtmlAideSansScript(LitSectionsAide(lignes))));
    QWidget* principale = fenetreCourante();
    // Beside the program's window, moved over when the screen has room for
    // both; above it on a smaller screen.
    if (nouvelle) {
        // Only a new dialog is placed: one already open stays where the user moved it.
        placeAupres(*fenetre, principale, {380, 560}, 300);
    } else if (principale && principale != fenetre && fenetre->windowHandle()) {
        // Above the program's window of now, the one it stood above may be
        // gone (a window manager reads that when the window maps).
        principale->winId();
        // winId() has made the native window, so principale's windowHandle() exists here. Hiding
        // the dialog makes the show() below map it again, under its new parent.
        if (fenetre->windowHandle()->transientParent() != principale->windowHandle()) {
            fenetre->hide();
            fenetre->windowHandle()->setTransientParent(principale->windowHandle());
        }
    }
    fenetre->show();
    fenetre->raise();
    return fenetre;
}

void FermeFenetreAssistance()
{
    // Does nothing when there is no dialog. HandleAssistance is not touched, so AssistanceOuverte
    // answers as before.
    if (QPointer<QDialog>& fenetre = fenetreAssistance())
        fenetre->close();
}

void RameneAssistance()
{
    montrePage();
}

// The file's modification date in local time, or an empty text when it cannot be had, which makes
// GenereAideHtml date the page by the clock.
std::string DateFichierAide(const std::string& chemin)
{
    struct stat etat { };
    if (::stat(chemin.c_str(), &etat) != 0)
        return {};
    std::tm local{};
    if (!localtime_r(&etat.st_mtime, &local))
        return {};
    return dateTexte(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

void OuvreAssistance(bool Positionner)
{
    const fs::path page = cheminPage();
    PageAssistance = page.string();
    HandleAssistance = 0;
    if (Positionner) {
        ExecuteWinDev("Execute,POSECRAN.CLIC");
        AssistancePositionnee = true;
    }
    // A handle of 0 means the window is not there yet: the command to open it runs and the field
    // is read once more. It may still be 0 after that.
    HandleAssistance = ChaineEnEntier(litChamp("LEHandleFenetre"));
    if (HandleAssistance == 0) {
        ExecuteWinDev("Execute,OUVREASSISTANCE..Clic");
        HandleAssistance = ChaineEnEntier(litChamp("LEHandleFenetre"));
    }
    std::error_code ec;
    // Without the data file, a page already on disk is kept as it is. The page is renewed and
    // NomPageHTM filled before CHARGEHTM runs.
    if (fs::exists(cheminDonnees(), ec) && PageAideAJour())
        GenereAideHtml();
    montrePage();
    AfficheChamp("NomPageHTM", PageAssistance);
    ExecuteWinDev("Execute,CHARGEHTM..Clic");
}

bool AssistanceOuverte()
{
    return HandleAssistance != 0;
}

bool LitOptionAssistance()
{
    LitListeIni(fichierParametres(), "ASSISTANCEPI", TableParam, "COMPOSANTS");
    // A TableParam[0] of 0 counts as no setting, and the assistance is then on. Otherwise O or
    // OUI, in capitals or not, means on and other values mean off.
    if (ChaineEnEntier(TableParam[0]) == 0)
        return true;
    const std::string valeur = MajusculeSansAccent(TableParam[1]);
    return valeur == "O" || valeur == "OUI";
}

void ActiveAssistance()
{
    // TableParam is shared and may still hold another list, so it is emptied before the value goes
    // into slot 1, the one LitOptionAssistance reads.
    VideTableParam(TableParam);
    TableParam[1] = "OUI";
    EcritListeIni(fichierParametres(), "ASSISTANCEPI", TableParam, "COMPOSANTS");
}

void DesactiveAssistance()
{
    VideTableParam(TableParam);
    TableParam[1] = "NON";
    EcritListeIni(fichierParametres(), "ASSISTANCEPI", TableParam, "COMPOSANTS");
}

// True means the page has to be written again: it is unreadable, empty, without the date marker,
// or carries a date other than the data file's. OuvreAssistance calls GenereAideHtml on true.
bool PageAideAJour()
{
    std::string octets;
    if (litFichierOrdinaire(cheminPage(), kTailleFichierProgrammeMax, octets) != LectureFichier::Lu || octets.empty())
        return true;
    std::string premiere = octets.substr(0, octets.find('\n'));
    if (!premiere.empty() && premiere.back() == '\r')
        premiere.pop_back();
    premiere = Cp1252VersUtf8(premiere);
    if (premiere.find(marqueDate) == std::string::npos)
        return true;
    return Milieu(premiere, 21, 19) != DateFichierAide(cheminDonnees().string());
}

void GenereAideHtml()
{
    std::string date = DateFichierAide(cheminDonnees().string());
    if (date.empty()) {
        const ClockReading t = currentClock().now();
        date = dateTexte(t.jour, t.mois, t.annee, t.heure, t.minute, t.seconde);
    }
    // Must stay the first line, the one where PageAideAJour looks for the date.
    std::vector<std::string> page = {marqueDate + date + "-->"};
    EcritEnteteAide(page);

    std::vector<std::string> donnees;
    litLignes(cheminDonnees(), donnees);
    int s = 1;
    for (const SectionAide& section : LitSectionsAide(donnees))
        ecritSection(page, s++, section);

    page.push_back("</body></html>");
    ecritPage(cheminPage(), page);
}

std::vector<std::string> LignesAide(const std::string& octets)
{
    // Bytes that are not valid UTF-8 are taken as Windows-1252; plain ASCII reads the same either
    // way.
    const std::string texte = EstUtf8Valide(octets) ? octets : Cp1252VersUtf8(octets);
    std::vector<std::string> lignes;
    std::istringstream flux(texte);
    std::string ligne;
    while (std::getline(flux, ligne)) {
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        lignes.push_back(ligne);
    }
    return lignes;
}

// The state lasts until the next keyword, so a line without one continues the text. "TITRE=A",
// "TEXTE=B", "C", "FIN=" give one section with title A and text "BC", joined without a separator.
// A section is stored when the next TITRE= or FIN= line arrives, so the last one needs a FIN= line
// after it.
std::vector<SectionAide> LitSectionsAide(const std::vector<std::string>& lignes)
{
    enum class Etat { Aucun,
                      Titre,
                      Texte };
    std::vector<SectionAide> sections;
    SectionAide courante;
    Etat etat = Etat::Aucun;
    for (const std::string& ligne : lignes) {
        if (ligne.find("TITRE=") != std::string::npos || ligne.find("FIN=") != std::string::npos)
            etat = Etat::Titre;
        else if (ligne.find("TEXTE=") != std::string::npos)
            etat = Etat::Texte;

        if (etat == Etat::Titre) {
            if (!courante.texte.empty()) {
                sections.push_back(courante);
                courante = {};
            }
            // TITRE= and TEXTE= are both six characters long, hence the 7 here and below.
            courante.titre += FinChaine(ligne, 7);
        } else if (etat == Etat::Texte) {
            courante.texte += ligne.find("TEXTE=") != std::string::npos ? FinChaine(ligne, 7) : ligne;
        }
    }
    return sections;
}

// The text stands in the element itself and not in a script call, so a single HTML escape is
// enough here.
std::string HtmlAideSansScript(const std::vector<SectionAide>& sections)
{
    std::string html = "<html><body style=\"font-family: Arial, Helvetica, sans-serif\">";
    for (const SectionAide& section : sections) {
        html += "<p style=\"font-size: 14px; font-weight: bold; color: #663399\">" + echappeHtml(section.titre)
            + "</p>";
        html += "<p style=\"font-size: 12px\">" + echappeHtml(section.texte) + "</p>";
    }
    html += "</body></html>";
    return html;
}
