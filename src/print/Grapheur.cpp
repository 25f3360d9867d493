#include "print/Grapheur.h"

#include <QCoreApplication>

#include "platform/process/FichierRemplace.h"
#include "platform/process/NativePath.h"
#include "platform/process/TexteErreur.h"
#include "platform/text/Encodage.h"
#include "print/Tgraphe.h"
#include "services/BoiteMessage.h"
#include "services/ContexteDossier.h"
#include "services/Fichiers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string NomGraphe;

namespace {

const char* const kEchecLancement = "Erreur sur lancement du grapheur";
const char* const kEchecExecution = "Problème sur exécution du grapheur !";

// A chart takes the grapher a second or two; one that has not answered in
// two minutes never will (nothing else ends the wait of a scripted run).
constexpr std::chrono::milliseconds kDelaiGrapheur = std::chrono::minutes(2);

// A command file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kTailleMaxFichier = 16u * 1024u * 1024u;

// The chart being collected in process, from one "INIT" to the next.
struct GrapheEnCours {
    std::unique_ptr<Tgraphe> constructeur;
    std::vector<std::string> descripteur;
    MetafileWindows image;
};

std::unique_ptr<GrapheEnCours>& grapheEnCours()
{
    static std::unique_ptr<GrapheEnCours> graphe;
    return graphe;
}

std::string& programmeGrapheur()
{
    static std::string programme;
    return programme;
}

std::chrono::milliseconds& delaiGrapheur()
{
    static std::chrono::milliseconds delai = kDelaiGrapheur;
    return delai;
}

// "2 minutes", "90 secondes", "1 seconde".
std::string duree(std::chrono::milliseconds delai)
{
    const long long secondes = std::max<long long>(1, (delai.count() + 999) / 1000);
    if (secondes % 60 == 0)
        return std::to_string(secondes / 60) + (secondes == 60 ? " minute" : " minutes");
    return std::to_string(secondes) + (secondes == 1 ? " seconde" : " secondes");
}

bool estFin(const std::string& commande)
{
    return commande == "FIN" || commande == "TERMINE";
}

// The holders of chart failures alive, the innermost last.
std::vector<EchecsGrapheur*>& detenteurs()
{
    static std::vector<EchecsGrapheur*> liste;
    return liste;
}

// The chart under way met a want of room: its remaining commands, up to the
// next "INIT", are ignored.
bool& grapheAbandonne()
{
    static bool abandonne = false;
    return abandonne;
}

// What a command of the channel came to.
enum class Issue {
    Fait,
    Echec, // the chart was not made (the reason shown or not)
    SansPlace, // its folder had no room: the EchecGrapheur says which
};

Issue sansPlace(const fs::path& fichier, int erreur, EchecGrapheur& echec)
{
    echec = EchecGrapheur{fichier.parent_path().string(), texteErreurSysteme(erreur)};
    return Issue::SansPlace;
}

// A failed write of `fichier`, errno as the failing call left it.
Issue echecEcriture(const fs::path& fichier, EchecGrapheur& echec)
{
    const int erreur = errno;
    return erreurManqueDePlace(erreur) ? sansPlace(fichier, erreur, echec) : Issue::Echec;
}

Issue grapheurInterne(const std::string& commande, const std::string& contenu, EchecGrapheur& echec)
{
    auto& graphe = grapheEnCours();
    if (commande == "INIT") {
        graphe = std::make_unique<GrapheEnCours>();
        graphe->constructeur = std::make_unique<Tgraphe>();
        graphe->descripteur.push_back("INIT=!");
        return Issue::Fait;
    }
    if (!graphe)
        return Issue::Echec; // a line or an end without "INIT": nothing to add it to
    if (estFin(commande)) {
        graphe->descripteur.push_back("FIN=!");
        // The picture takes the builder's own size: the height and width
        // given are replaced by the copy.
        graphe->image = graphe->constructeur->ConstruitGraphe(graphe->descripteur);
        if (graphe->image.vide())
            return Issue::Fait; // the builder has shown why
        if (NomGraphe.empty())
            return Issue::Echec;
        const fs::path fichier = nativePath(NomGraphe + ".wmf");
        errno = 0;
        return graphe->image.sauve(fichier) ? Issue::Fait : echecEcriture(fichier, echec);
    }
    if (contenu.find("NOMGRAPHE") != std::string::npos) {
        const size_t egal = contenu.find('=');
        NomGraphe = contenu.substr(egal == std::string::npos ? 0 : egal + 1);
    }
    graphe->descripteur.push_back(commande + "=" + contenu);
    return Issue::Fait;
}

// Writes `octets` to `fichier`, at its end or in place of its content; errno
// tells why it failed.
bool ecritCommandes(const fs::path& fichier, const std::string& octets, bool ajout)
{
    const int fd = ::open(fichier.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (ajout ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0)
        return false;
    if (!platform::ecritTout(fd, octets)) {
        const int erreur = errno;
        ::close(fd);
        errno = erreur;
        return false;
    }
    return ::close(fd) == 0;
}

// Echec when the file could not be written or the grapher failed; a grapher
// that cannot be started has been reported already.
Issue grapheurExterne(const std::string& commande, const std::string& contenu, EchecGrapheur& echec)
{
    const fs::path fichier = nativePath(FichierCommandesGrapheur());
    if (commande == "INIT")
        return ecritCommandes(fichier, {}, false) ? Issue::Fait : echecEcriture(fichier, echec);
    if (estFin(commande)) {
        int code = 0;
        switch (LanceEtAttendAuPlus(grapherProgram(), {"--grapher", fichier.string()}, delaiGrapheur(), &code)) {
        case FinAttente::NonLance: MessageInformation(kEchecLancement); return Issue::Fait;
        case FinAttente::DelaiDepasse:
            MessageInformation("Le grapheur n'a pas répondu en " + duree(delaiGrapheur())
                               + " : il a été arrêté et le graphique n'a pas été produit.");
            return Issue::Fait;
        case FinAttente::Interrompu:
        case FinAttente::Termine: break;
        }
        if (const int erreur = ErreurGrapheurSansPlace(code))
            return sansPlace(fichier, erreur, echec);
        return code == 0 ? Issue::Fait : Issue::Echec;
    }
    return ecritCommandes(fichier, Utf8VersCp1252(LigneCommandeGrapheur(commande, contenu)) + "\r\n", true)
        ? Issue::Fait
        : echecEcriture(fichier, echec);
}

} // namespace

std::vector<std::string> DescripteurDernierGraphe()
{
    const auto& graphe = grapheEnCours();
    return graphe ? graphe->descripteur : std::vector<std::string>();
}

std::string FichierCommandesGrapheur()
{
    return RepertoireTravail + "fichier1.txt";
}

std::string LigneCommandeGrapheur(const std::string& commande, const std::string& contenu)
{
    return "'" + commande + "','" + contenu + "'";
}

void Grapheur(const std::string& commande, const std::string& contenu, bool enInterne, int32_t, int32_t)
{
    // A print that met a want of room draws no more charts; a chart that met
    // one is left out to its end.
    if (EchecsGrapheur::arrete())
        return;
    if (commande == "INIT")
        grapheAbandonne() = false;
    else if (grapheAbandonne())
        return;
    EchecGrapheur echec;
    Issue issue = Issue::Echec;
    try {
        issue = enInterne ? grapheurInterne(commande, contenu, echec) : grapheurExterne(commande, contenu, echec);
    } catch (...) {
        issue = Issue::Echec;
    }
    if (issue == Issue::SansPlace) {
        grapheAbandonne() = true;
        if (!EchecsGrapheur::note(echec))
            BoiteMessage("Erreur", MessageGrapheSansPlace(echec), BoutonsOk);
    } else if (issue == Issue::Echec) {
        MessageInformation(kEchecExecution);
    }
}

EchecsGrapheur::EchecsGrapheur(std::function<void()> auPremier)
    : auPremier_(std::move(auPremier))
{
    detenteurs().push_back(this);
}

EchecsGrapheur::~EchecsGrapheur()
{
    auto& liste = detenteurs();
    liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
}

bool EchecsGrapheur::note(const EchecGrapheur& echec)
{
    // Copied first: a holder's callback may end another holder.
    const std::vector<EchecsGrapheur*> liste = detenteurs();
    for (EchecsGrapheur* d : liste)
        if (!d->premier_) {
            d->premier_ = echec;
            if (d->auPremier_)
                d->auPremier_();
        }
    return !liste.empty();
}

bool EchecsGrapheur::arrete()
{
    const auto& liste = detenteurs();
    return std::any_of(liste.begin(), liste.end(), [](const EchecsGrapheur* d) { return d->premier_.has_value(); });
}

std::string MessageGrapheSansPlace(const EchecGrapheur& echec)
{
    return "Le graphique n'a pas pu être enregistré dans le dossier de travail « " + echec.dossier + " » : " + echec.cause
        + ". Libérez de la place sur ce disque, puis recommencez.";
}

// The grapher's statuses for want of room: 3 the disk is full, 4 the quota is
// reached, 5 the file may grow no more.
int StatutGrapheurSansPlace(int erreurSysteme)
{
    switch (erreurSysteme) {
    case ENOSPC: return 3;
    case EDQUOT: return 4;
    case EFBIG: return 5;
    default: return 0;
    }
}

int ErreurGrapheurSansPlace(int statut)
{
    switch (statut) {
    case 3: return ENOSPC;
    case 4: return EDQUOT;
    case 5: return EFBIG;
    default: return 0;
    }
}

void setGrapherProgram(const std::string& programme)
{
    programmeGrapheur() = programme;
}

void setGrapherTimeLimit(std::chrono::milliseconds delai)
{
    delaiGrapheur() = delai.count() > 0 ? delai : kDelaiGrapheur;
}

std::string grapherProgram()
{
    if (!programmeGrapheur().empty())
        return programmeGrapheur();
    // The running program itself, never a file of the current folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath().toStdString();
    std::error_code ec;
    const fs::path soi = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : soi.string();
}

bool LitCommandesGrapheur(const std::string& octets, std::vector<std::string>& descripteur, std::string& erreur)
{
    std::vector<std::string> lues;
    std::istringstream flux(octets);
    std::string ligne;
    int numero = 0;
    while (std::getline(flux, ligne)) {
        ++numero;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        if (ligne.empty())
            continue;
        const size_t separateur = ligne.find("','");
        if (ligne.size() < 5 || ligne.front() != '\'' || ligne.back() != '\'' || separateur == std::string::npos
            || separateur + 3 > ligne.size() - 1) {
            erreur = "Ligne " + std::to_string(numero) + " illisible : '" + Cp1252VersUtf8(ligne.substr(0, 60))
                + "' (attendu : 'COMMANDE','contenu').";
            return false;
        }
        const std::string commande = ligne.substr(1, separateur - 1);
        const std::string contenu = ligne.substr(separateur + 3, ligne.size() - 1 - (separateur + 3));
        lues.push_back(Cp1252VersUtf8(commande) + "=" + Cp1252VersUtf8(contenu));
    }
    descripteur = std::move(lues);
    return true;
}

int ExecuteGrapheurExterne(const std::string& fichier, std::string& erreur)
{
    const fs::path chemin = nativePath(fichier);
    std::error_code ec;
    const std::uintmax_t taille = fs::file_size(chemin, ec);
    if (ec) {
        erreur = "Fichier de commandes introuvable : " + chemin.string();
        return 1;
    }
    if (taille > kTailleMaxFichier) {
        erreur = "Fichier de commandes trop volumineux : " + chemin.string();
        return 1;
    }
    std::ifstream entree(chemin, std::ios::binary);
    std::string octets((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
    if (!entree.good() && !entree.eof()) {
        erreur = "Lecture impossible du fichier de commandes : " + chemin.string();
        return 1;
    }
    std::vector<std::string> descripteur;
    if (!LitCommandesGrapheur(octets, descripteur, erreur)) {
        erreur = chemin.string() + " : " + erreur;
        return 1;
    }

    // The builder's messages become the grapher's error text.
    std::string message;
    auto& affiche = Tgraphe::afficheMessage();
    const auto precedent = affiche;
    affiche = [&message](const std::string& texte) { message = texte; };
    Tgraphe constructeur(13); // the balance-sheet chart has thirteen series
    const MetafileWindows image = constructeur.ConstruitGraphe(descripteur);
    affiche = precedent;

    if (image.vide()) {
        erreur = message.empty() ? std::string("Le graphique n'a pu être construit.") : message;
        return 1;
    }
    if (constructeur.nomGraphe().empty()) {
        erreur = "Le fichier de commandes ne nomme pas le graphique (NOMGRAPHE).";
        return 1;
    }
    // The chart goes beside the command file (the work folder), under the
    // file name alone: a command file cannot write anywhere else.
    const std::string& nom = constructeur.nomGraphe();
    const size_t dernier = nom.find_last_of("/\\");
    const std::string base = dernier == std::string::npos ? nom : nom.substr(dernier + 1);
    const std::string extension = constructeur.extensionGraphe().empty() ? "WMF" : constructeur.extensionGraphe();
    if (base.empty() || base == "." || base == ".." || extension.find_first_of("/\\") != std::string::npos) {
        erreur = "Nom de graphique refusé : " + nom + "." + extension;
        return 1;
    }
    const fs::path cible = chemin.parent_path() / (base + "." + extension);
    errno = 0;
    if (!image.sauve(cible)) {
        const int systeme = errno;
        erreur = "Ecriture impossible du graphique : " + cible.string() + (systeme ? " : " + texteErreurSysteme(systeme) : "");
        const int statut = StatutGrapheurSansPlace(systeme);
        return statut ? statut : 1;
    }
    return 0;
}
