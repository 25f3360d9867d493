/*
 * Signs an adviser in against the user table of a shared server folder when the last test reached
 * it, and against the station's own table otherwise. The same tables serve both places:
 * BasculeServeur closes them and remaps the data folder, while the UTILISAT buffer and saved
 * copies of it carry a row from one side to the other. ConnexionUtilisateur relies on the answer
 * kept by TesteDossierReseau and on IdentPoste, so LitConfigReseau, a real test and LitIdentPoste
 * have to come before it. Sign-in and release both end with the local folder mapped again.
 */
#include "services/dossier/Reseau.h"

#include <QRandomGenerator>

#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Fichiers.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstdio>
#include <exception>

std::string IdentPoste;
bool DossierReseauAccessible = false;

namespace {

constexpr const char* kParamDTA = "..\\FIC01\\PARAM.DTA";
constexpr const char* kNetworkDTA = "..\\NETWORK.DTA";
constexpr const char* kSection = "COMPOSANTS";
// The folder name that BasculeServeur has HSubstRep replace, by the server folder or by the local
// data folder.
constexpr const char* kDossierAnalyse = "D:\\DEDEVE";

// Identity fields that the station's own row brings to the server.
constexpr int kChampsIdentite[] = {utilisat::CODPTT, utilisat::TELEPHONE, utilisat::TELECOPIE, utilisat::Identite10,
                                   utilisat::Identite11, utilisat::QUALCONS, utilisat::NOMCONS, utilisat::Identite16,
                                   utilisat::Identite17, utilisat::AdressesCons, utilisat::VilleCons};

constexpr int kEchecsMax = 3;

std::string nettoie(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

void copieChamp(RecordBuffer& cible, const std::vector<uint8_t>& source, int champ)
{
    // The field's offset is measured in the target buffer and applied to the source, so the source
    // must be a saved row of the same table, with the same layout and length.
    const auto octets = cible.fieldBytes(champ);
    const auto debut = static_cast<size_t>(octets.data() - cible.data());
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(debut), octets.size(), octets.begin());
}

int32_t compteur(const RecordBuffer& b, int champ)
{
    return ChaineEnEntier(nettoie(b.text(champ)));
}

// A new identifier: 8 hexadecimal digits drawn at random, so that two
// installations on one machine differ too.
std::string nouvelIdentifiant()
{
    // Eight digits and the closing zero. Small numbers are zero-filled (1A2B gives 00001A2B), so
    // the text has the full width that LitIdentPoste keeps.
    char texte[9];
    std::snprintf(texte, sizeof texte, "%08X", QRandomGenerator::system()->generate());
    return texte;
}

// The row in the UTILISAT buffer for the login `nom` (trimmed); false when none.
bool litUtilisateur(const std::string& nom)
{
    HLitRecherche("UTILISAT", "LOGIN", nom);
    // A search can stop on the next login in key order, so the row counts only when its own login
    // equals the one asked for.
    return !HEnDehors() && !nom.empty() && nettoie(UTILISAT.text(utilisat::LOGIN)) == nom;
}

// The password typed for the row in the UTILISAT buffer, checked against the
// digest kept in the current data folder. A password an older installation
// left in the clear becomes a digest first. A row without a password takes
// only an empty one.
bool motDePasseAccepte(std::string& saisie)
{
    // The conversion changes the row in the buffer, so that row is written back at once, before
    // the digest is looked up below.
    if (RetireMotDePasseEnClair()) {
        HModifie("UTILISAT");
        EffaceAnciensMotsDePasse();
    }
    // The digest is filed under the first two characters of the adviser number, the same key
    // ConnexionUtilisateur uses when it stores one locally.
    const std::string numero = Gauche(UTILISAT.text(utilisat::NUMCOMMER), 2);
    if (!MotDePasseConseillerDefini(numero))
        return nettoie(saisie).empty();
    return VerifieMotDePasseConseiller(numero, saisie);
}

void efface(std::string& secret)
{
    // Clearing a string only resets its length, so the characters are overwritten first.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

// Writes with the read-only filter lifted: these rows are the station's, not
// the open company's.
class EcritureLibre {
public:
    EcritureLibre()
        : garde_(LectureSeule)
    {
        LectureSeule = false;
    }
    // Gives back the value found at construction, not a fixed one, on every way out of the scope,
    // early returns and exceptions included.
    ~EcritureLibre() { LectureSeule = garde_; }

private:
    bool garde_;
};

} // namespace

bool CodeSocieteReseauValide(const std::string& code)
{
    if (code.size() != 8)
        return false;
    // Letters pass at the first two places only: AB123456 and 12345678 are accepted, ABC12345
    // stops at the third character. No separator or dot can pass, so the code stays a single
    // folder or file name.
    for (size_t i = 0; i < 8; ++i) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        const bool chiffre = c >= '0' && c <= '9';
        const bool lettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!(chiffre || (i < 2 && lettre)))
            return false;
    }
    return true;
}

bool LitConfigReseau()
{
    try {
        const CurrentFolderGuard dossier(programFolder());
        const std::filesystem::path fichier = nativePath(kParamDTA);
        std::error_code ec;
        // A file that does not exist goes on to the reading below; one that exists must first pass
        // as an ordinary file within the size limit.
        if (std::filesystem::exists(fichier, ec)
            && verifieFichierOrdinaire(fichier, kTailleFichierProgrammeMax) != LectureFichier::Lu)
            return false;
        TTableParam liste;
        LitListeIni(kParamDTA, "RESEAU", liste, kSection);
        ModeReseau = nettoie(liste[1]).empty() ? 0 : ChaineEnEntier(nettoie(liste[1]));
        LitListeIni(kParamDTA, "DISTANT", liste, kSection);
        RepertoireServeur = nettoie(liste[1]);
        // File names are appended directly to this text, so it must end in a separator: X:\COMMUN
        // becomes X:\COMMUN\. An empty setting stays empty, which TesteDossierReseau takes as no
        // server.
        if (!RepertoireServeur.empty() && RepertoireServeur.back() != '\\' && RepertoireServeur.back() != '/')
            RepertoireServeur += '\\';
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void LitIdentPoste()
{
    const CurrentFolderGuard dossier(programFolder());
    TTableParam liste;
    LitListeIni(kNetworkDTA, "COMPUTER", liste, kSection);
    // The new identifier is written back so that later starts find the same one; the POSTE field
    // of the server row is compared with it.
    if (nettoie(liste[1]).empty()) {
        liste[1] = nouvelIdentifiant();
        EcritListeIni(kNetworkDTA, "COMPUTER", liste, kSection);
    }
    IdentPoste = Gauche(nettoie(liste[1]), 8);
}

bool TesteDossierReseau(bool tester)
{
    if (!tester)
        return DossierReseauAccessible;
    try {
        // An empty setting would test the current folder.
        const bool accessible = !nettoie(RepertoireServeur).empty()
            && (FichierExiste(RepertoireServeur + "DosEnt.fic") || FichierExiste(RepertoireServeur + HFFichierBase));
        DossierReseauAccessible = accessible;
        return accessible;
    } catch (const std::exception&) {
        return false;
    }
}

void BasculeServeur(bool serveur)
{
    // Tables are closed before the mapping changes, so that the next access opens them in the new
    // folder.
    HFerme("");
    if (serveur) {
        const std::string dossier = MajusculeAscii(RepertoireServeur);
        // Several stations open it at once.
        hfSetSharedFolder(dossier);
        HSubstRep(kDossierAnalyse, dossier);
    } else {
        HSubstRep(kDossierAnalyse, nativePathText(RepertoireDonnees));
    }
}

bool ConnexionUtilisateur(std::string& numero)
{
    const EcritureLibre libre;
    LitConfigReseau();
    BasculeServeur(false);
    HLit("UTILISAT", 1);
    const bool localLu = !HEnDehors();
    // The station's row is copied out because the server's rows are read into the same buffer
    // later on.
    const std::vector<uint8_t> local = localLu ? UTILISAT.save() : std::vector<uint8_t>{};
    const std::string loginLocal = localLu ? nettoie(UTILISAT.text(utilisat::LOGIN)) : std::string();
    const int32_t compteursLocaux[2] = {localLu ? compteur(UTILISAT, utilisat::CompteurSecond) : 0,
                                        localLu ? compteur(UTILISAT, utilisat::DernierNumeroSociete) : 0};
    // Takes the kept answer without touching the network; the choice then holds for the whole
    // sign-in.
    const bool serveur = TesteDossierReseau(false);

    ExecuteWinDev("Ouvre,LPE");
    if (serveur) {
        BasculeServeur(true);
        HCreationSiInexistant("UTILISAT");
    } else {
        BasculeServeur(false);
        HLitPremier("UTILISAT", "LOGIN");
        if (HEnDehors()) {
            ExecuteWinDev("Erreur,Aucun utilisateur n'est défini sur votre ordinateur, vous devez vous connecter au site central !");
            ExecuteWinDev("Ferme");
            return false;
        }
        AfficheChamp("NOMUSER", UTILISAT.text(utilisat::LOGIN));
        ExecuteWinDev("Ecran,Selection,-,NOMUSER");
    }

    int echecs = 0;
    bool accepte = false;
    bool force = false;
    std::string saisie; // the password typed, kept for the local digest
    do {
        ExecuteWinDev("Ecran,Saisie");
        // Any answer but TF0 goes straight to the loop's test, where ESC ends the sign-in and
        // others show the window again without counting a failure.
        if (ReponseWinDev != "TF0")
            continue;
        std::string nom;
        efface(saisie);
        RecupereChamp("NOMUSER", 0, nom);
        RecupereChamp("PASSWORD", 0, saisie);
        efface(saisie);
        saisie = TexteLongWinDev; // whole: the digest is of the whole text
        TexteLongWinDev.clear();
        TexteRetourWinDev.clear();
        nom = nettoie(Gauche(nom, 8));
        // The login is checked first because the password check works on the row it leaves in the
        // buffer. Both failures give one message, which does not tell which of the two was wrong.
        if (!litUtilisateur(nom) || !motDePasseAccepte(saisie)) {
            ++echecs;
            ExecuteWinDev("erreur,Nom ou mot de passe incorrect !");
            ExecuteWinDev("ECRAN,PREMIER,NOMUSER");
            continue;
        }
        // Zero bytes are taken out before trimming, so a field filled with them counts as free.
        const std::string poste = nettoie(SupprimeCaractere(UTILISAT.text(utilisat::POSTE), std::string(1, '\0')));
        if (poste.empty() || poste == IdentPoste) {
            accepte = true;
            continue;
        }
        // Counted before the question, so a refusal uses up one of the three tries. A yes on the
        // third still signs in, since the code after the loop looks at accepte alone.
        ++echecs;
        ExecuteWinDev("OUINON,Cet utilisateur est déjà connecté, confirmez-vous la connexion ?");
        if (ValeurRetourWinDev == 1) {
            double pas = UTILISAT.real(utilisat::PasCompteur);
            if (pas == 0)
                pas = 5;
            // Taking over a session moves both counters on by the row's step, 5 when it has none:
            // 000120 becomes 000125.
            for (const int champ : {utilisat::CompteurSecond, utilisat::DernierNumeroSociete})
                UTILISAT.setText(champ, EntierEnChaineZero(compteur(UTILISAT, champ) + Arrondi(pas), 6));
            accepte = true;
            force = true;
        } else {
            ExecuteWinDev("ECRAN,PREMIER,NOMUSER");
        }
    } while (echecs < kEchecsMax && !accepte && ReponseWinDev != "ESC");
    ExecuteWinDev("Ferme");

    if (accepte) {
        const std::string login = nettoie(UTILISAT.text(utilisat::LOGIN));
        const std::string numeroConseiller = Gauche(UTILISAT.text(utilisat::NUMCOMMER), 2);
        // The station's own row brings its identity and counters, never a
        // password, once its adviser has signed in.
        if (serveur && localLu && loginLocal == login && !force) {
            for (const int champ : kChampsIdentite)
                copieChamp(UTILISAT, local, champ);
            // The higher counter wins, so neither side goes back: 000118 here and 000120 on the
            // server give 000120.
            UTILISAT.setText(utilisat::CompteurSecond, EntierEnChaineZero(std::max(compteur(UTILISAT, utilisat::CompteurSecond), compteursLocaux[0]), 6));
            UTILISAT.setText(utilisat::DernierNumeroSociete, EntierEnChaineZero(std::max(compteur(UTILISAT, utilisat::DernierNumeroSociete), compteursLocaux[1]), 6));
        }
        UTILISAT.setText(utilisat::POSTE, IdentPoste);
        UTILISAT.setText(utilisat::MotDePasse, "");
        // Saved because reading the server row again, then creating the local table, both reuse
        // the buffer.
        std::vector<uint8_t> copie = UTILISAT.save();
        if (serveur) {
            // The row is read again to be the current one for HModifie; the saved copy then
            // replaces its content.
            if (litUtilisateur(login)) {
                UTILISAT.restore(copie);
                HModifie("UTILISAT");
            }
            BasculeServeur(false);
            // The local table is created anew and receives the signed-in adviser's row, the one a
            // later sign-in reads back as row 1.
            HCreation("UTILISAT");
            UTILISAT.restore(copie);
            if (UTILISAT.real(utilisat::PasCompteur) == 0)
                UTILISAT.setReal(utilisat::PasCompteur, 5);
            HAjoute("UTILISAT");
            // The adviser's password, as the server knows it, for sign-ins
            // without the server.
            EnregistreMotDePasseConseiller(numeroConseiller, saisie);
        }
        numero = numeroConseiller;
    } else {
        numero = "01";
    }
    // Reached by accepted and refused sign-ins alike: the typed password is wiped and the local
    // folder mapped again.
    efface(saisie);
    BasculeServeur(false);
    return accepte;
}

void LibereUtilisateurServeur()
{
    if (!TesteDossierReseau(false))
        return;
    const EcritureLibre libre;
    BasculeServeur(true);
    HLitRecherche("UTILISAT", "NUMCOMMER", NumeroUtilisateur);
    if (!HEnDehors() && Gauche(UTILISAT.text(utilisat::NUMCOMMER), 2) == Gauche(NumeroUtilisateur, 2)) {
        const std::string poste = nettoie(UTILISAT.text(utilisat::POSTE));
        // The mark is removed only when it names this station, by identifier or by the first 8
        // characters of the computer name. A station that has taken the session over keeps its own
        // mark.
        if (!poste.empty() && (poste == IdentPoste || poste == Gauche(NomOrdinateur(), 8))) {
            UTILISAT.setText(utilisat::POSTE, "");
            HModifie("UTILISAT");
        }
    }
    BasculeServeur(false);
}
