#include "exchange/ImporteSociete.h"

#include "exchange/ArchiveDossier.h"
#include "exchange/DossiersServeur.h"
#include "exchange/EchangeDossier.h"
#include "exchange/FileFieldBrowser.h"
#include "exchange/ImporteSociete_p.h"
#include "exchange/SaisieSiret.h"
#include "exchange/ZipDossier.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/DonneesSociete.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/Siret.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace import_societe;

namespace {

constexpr int kOffsetVerrouSociete = 1116; // string of 1, "O" read-only

std::string normalise(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

std::string entreprise(const std::string& nom, const std::string& siret)
{
    return "[" + nom + " (N° Siret :" + siret + ") ]";
}

bool extensionZip(const std::string& chemin)
{
    return MajusculeSansAccent(fs::path(chemin).extension().string()) == ".ZIP";
}

// The folder an import unpacks into, made for it inside the work folder and
// removed with its files at the end.
class DossierImport {
public:
    DossierImport()
    {
        const fs::path travail = nativePath(RepertoireTravail.empty() ? currentFolder().string() : RepertoireTravail);
        std::error_code ec;
        fs::create_directories(travail, ec);
        for (int essai = 0; essai < 100 && chemin_.empty(); ++essai) {
            // The first name free: each import removes its folder at its end.
            const fs::path p = travail / ("IMPORT-" + std::to_string(::getpid()) + "-" + std::to_string(essai));
            if (fs::create_directory(p, ec) && !ec)
                chemin_ = p;
        }
    }
    ~DossierImport()
    {
        std::error_code ec;
        if (!chemin_.empty())
            fs::remove_all(chemin_, ec);
    }
    DossierImport(const DossierImport&) = delete;
    DossierImport& operator=(const DossierImport&) = delete;
    const fs::path& chemin() const { return chemin_; }

private:
    fs::path chemin_;
};

// Lifts the read-only filter for the check-out, which writes the server's
// version of a company whatever the open company is.
class EcritureLibre {
public:
    explicit EcritureLibre(bool actif)
        : garde_(LectureSeule)
        , actif_(actif)
    {
        if (actif_)
            LectureSeule = false;
    }
    ~EcritureLibre()
    {
        if (actif_)
            LectureSeule = garde_;
    }

private:
    bool garde_;
    bool actif_;
};

// Where the archive's company goes.
struct Cible {
    std::string conseiller;
    std::string code; // empty: a fresh code of the adviser
    bool remplace = false; // the rows of `code` are replaced
    int32_t reseau = 0; // the network answer: 2 or 3, checked in afterwards
};

// A local company of that name and SIRET (or, with a blank SIRET, of the
// signed-in adviser); its code or "".
std::string societeLocale(const std::string& nom, const std::string& siret)
{
    const std::string nomNorme = normalise(nom);
    for (HLitRecherche("SOCIETE", "NOMSOCIETE", nom);
         !HEnDehors() && normalise(litTexte(SOCIETE.data(), kOffsetNomSociete, 30)) == nomNorme;
         HLitSuivant("SOCIETE", "NOMSOCIETE")) {
        const bool memeSiret = SiretSansBlancs(siret).empty()
            ? normalise(litTexte(SOCIETE.data(), kOffsetConseillerSociete, 2)) == normalise(NumeroUtilisateur)
            : MemeSiret(litTexte(SOCIETE.data(), kOffsetSiretSociete, 20), siret);
        if (memeSiret)
            return SOCIETE.keyText(1);
    }
    return {};
}

// The persons of the local company `code`.
size_t personnesLocales(const std::string& code)
{
    const std::vector<uint8_t> garde = CLISOC.save();
    size_t n = 0;
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code;
         HLitSuivant("CLISOC", "CODSOC"))
        ++n;
    CLISOC.restore(garde);
    return n;
}

// "1 personne", "18 personnes", "0 personne".
std::string personnes(size_t n)
{
    return std::to_string(n) + (n > 1 ? " personnes" : " personne");
}

// The question replacing the local company `code` by the archive's, which
// brings `archive` persons (unknown below 0): how many each has, and what
// each answer does (`ajoute`: « Non » adds the archive's as another
// company, else imports nothing).
std::string remplacementLocal(const std::string& qui, const std::string& code, long archive, bool lectureSeule, bool ajoute)
{
    std::string t = lectureSeule ? "l'entreprise " + qui + " qui est déjà présente en local est en lecture seule"
                                 : "Une entreprise " + qui + " est déjà présente en local";
    t += ", avec " + personnes(personnesLocales(code));
    if (archive >= 0)
        t += " ; l'archive en apporte " + std::to_string(archive);
    return t + ". Voulez-vous la remplacer ? « Oui » la remplace par celle de l'archive ; « Non » la garde"
        + (ajoute ? " et ajoute celle de l'archive comme une autre entreprise." : " et n'importe rien.");
}

// The rows of the import, in one unit of work: the target's old rows go, the
// archive's come in under the target's code (a fresh one when it has none,
// given back in `cible`). False, with everything rolled back, at the first
// write that fails.
bool ecrit(const LectureArchive& lecture, Cible& cible, const std::string& numeroArchive, const std::string& nom,
           const std::string& siret, int& ignorees, std::vector<std::string>& tauxAVerifier,
           std::map<std::string, std::vector<std::string>>& conventionsAbsentes)
{
    // A failed write is said once, by the import's own message.
    const EchecsEcritureHF echecs;
    const auto echec = [&] {
        const std::string raison = echecs.premier() ? echecs.premier()->message : hfLastError();
        ExecuteWinDev("ERREUR,L'import n'a pas pu être enregistré" + (raison.empty() ? std::string() : " (" + raison + ")")
                      + " : import annulé, le dossier est inchangé.");
        return false;
    };
    if (!HTransactionDebut())
        return echec();
    if (cible.code.empty()) {
        std::string code;
        NouveauCodeSociete(cible.conseiller, code);
        if (EstVide(code)) {
            HTransactionAnnule();
            ExecuteWinDev("ERREUR,Aucun numéro d'entreprise n'a pu être attribué : import annulé.");
            return false;
        }
        cible.code = code;
    } else if (cible.remplace) {
        CodeSocieteCourante = cible.code;
        SupprimeDonneesSociete();
    }
    Import import(lecture, cible.conseiller, cible.code, numeroArchive);
    const bool fait = import.conventions() && import.societe(nom, siret) && import.personnes() && import.tablesSociete()
        && import.participations() && import.revenus() && import.tablesPersonne();
    if (!fait) {
        HTransactionAnnule();
        return echec();
    }
    ignorees = import.ignorees();
    tauxAVerifier = import.tauxAVerifier();
    conventionsAbsentes = import.conventionsAbsentes();
    return HTransactionFin() || echec();
}

// "1 salarié", "3 salariés", "0 salarié".
std::string compte(size_t n, const std::string& singulier, const std::string& pluriel)
{
    return std::to_string(n) + " " + (n > 1 ? pluriel : singulier);
}

// What an import made of the archive's company, now stored under `code`:
// the closing message's text. It counts the staff of the working date as the
// study does (a later hire and a salaried director apart, each said in a
// sentence of its own).
std::string messageFin(const std::string& code, const std::string& nom, bool remplace)
{
    const std::string date = DateDuJour(0);
    size_t salaries = 0, dirigeants = 0;
    int embauches = 0;
    std::vector<std::string> dirigeantsSalaries;
    const std::vector<uint8_t> personneAvant = CLISOC.save();
    const std::string societe = NettoieChaine(code, 2);
    for (HLitRecherche("CLISOC", "CODSOC", code);
         !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == societe; HLitSuivant("CLISOC", "CODSOC"))
        switch (PlaceDeLaPersonne(CLISOC, date)) {
        case PlaceALaDate::EmbaucheApres:
            ++embauches;
            break;
        case PlaceALaDate::DirigeantNonSalarie:
            ++dirigeants;
            break;
        case PlaceALaDate::DirigeantSalarie:
            dirigeantsSalaries.push_back(NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " "
                                         + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3));
            break;
        case PlaceALaDate::Salarie:
            ++salaries;
            break;
        }
    CLISOC.restore(personneAvant);
    // The staff typed in the age pyramid beyond those persons counts as well.
    const std::vector<uint8_t> societeAvant = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", code);
    const TableauEffectifs saisis = PersonnelALaDate(date, SOCIETE).saisis();
    SOCIETE.restore(societeAvant);

    std::string avec
        = compte(salaries, "salarié", "salariés") + " et " + compte(dirigeants, "dirigeant non salarié", "dirigeants non salariés");
    const int salariesSaisis = saisis[1][0] + saisis[2][0] + saisis[3][0] + saisis[4][0] + saisis[5][0];
    const int dirigeantsSaisis = saisis[0][0];
    if (salariesSaisis > 0 || dirigeantsSaisis > 0) {
        std::string pyramide = salariesSaisis > 0 ? compte(static_cast<size_t>(salariesSaisis), "salarié", "salariés") : std::string();
        if (dirigeantsSaisis > 0)
            pyramide += (pyramide.empty() ? "" : " et ")
                + compte(static_cast<size_t>(dirigeantsSaisis), "dirigeant non salarié", "dirigeants non salariés");
        const bool unSeul = salariesSaisis + dirigeantsSaisis == 1;
        avec += " saisis un à un, et " + pyramide + (unSeul ? " saisi" : " saisis") + " dans la pyramide des âges";
    }
    std::string texte = "Import du dossier terminé : l'entreprise « " + NettoieChaine(nom, 3) + " » "
        + (remplace ? "remplace celle du même nom" : "est ajoutée") + ", avec " + avec + ".";
    if (dirigeantsSalaries.size() == 1)
        texte += " Son dirigeant salarié, " + dirigeantsSalaries[0] + ", est compté à part.";
    else if (!dirigeantsSalaries.empty())
        texte += " Ses dirigeants salariés, " + EnumerationFrancaise(dirigeantsSalaries) + ", sont comptés à part.";
    if (embauches > 0) {
        const std::string apres = " après le " + DateAvecSeparateur(date, "-", false);
        texte += embauches == 1 ? " La personne embauchée" + apres + " n'est pas comptée."
                                : " Les " + std::to_string(embauches) + " personnes embauchées" + apres
                + " ne sont pas comptées.";
    }
    return texte;
}

} // namespace

bool ImporteSociete(int32_t mode, const std::string& archiveDonnee, const LimitesDezip& limites)
{
    if (mode != -1 && mode != 2 && mode != 3)
        return false;
    if (LectureSeule && mode != 2) {
        ExecuteWinDev("ERREUR,L'entreprise ouverte est en lecture seule : aucun dossier ne peut être importé.");
        return false;
    }
    const EcritureLibre libre(mode == 2);
    const bool fenetre = mode == -1;
    std::string archive = archiveDonnee;
    if (fenetre) {
        ExecuteWinDev(CodeLogiciel == "IFC" || CodeLogiciel == "CALVENTO" ? "Ouvre,IMPORT_IFC" : "Ouvre,IMPORT");
        PositionneFenetre();
        AfficheImageEditeur();
        // A name refused leaves the window open, to be corrected or chosen.
        FileWindow w;
        w.refusal = [](const std::string& saisi) {
            return extensionZip(saisi) ? std::string() : "Choisissez une archive .ZIP : aucun dossier n'a été importé.";
        };
        w.take = [&](const std::string&, const std::string& f) {
            archive = f;
            return true;
        };
        if (!fileWindowLoop(kArchiveDossier, w)) {
            ExecuteWinDev("Ferme");
            return false;
        }
    }

    const DossierImport dossier;
    const StatusTextScope etat;
    // The end, whatever the outcome: the windows close, the unpacked files go.
    bool attente = false;
    const auto fin = [&](bool importe) {
        if (attente && fenetre) {
            ExecuteWinDev("Message,Vérification de la monnaie utilisée - Patientez SVP");
            ExecuteWinDev("Ferme");
        }
        if (fenetre || attente)
            ExecuteWinDev("Ferme");
        return importe;
    };
    if (dossier.chemin().empty()) {
        ExecuteWinDev("ERREUR,Impossible de créer un répertoire de travail pour l'import : import annulé.");
        return fin(false);
    }
    std::vector<std::string> ecrits;
    const auto admis = [](std::string_view nom) {
        return std::any_of(tablesAdmises().begin(), tablesAdmises().end(),
                           [&](const std::string& t) { return sameNameIgnoringCase(nom, fichierTable(t)); });
    };
    // Each table file checked as it comes out, so that a member that is none
    // stops the extraction before the next is written.
    const auto invalide = [](std::string_view nom) {
        ExecuteWinDev("ERREUR,Fichier " + Majuscule(nom) + " invalide : import annulé.");
        return false;
    };
    ControleMembres controle;
    controle.tete = kDebutTableArchive;
    controle.debut = [&](std::string_view nom, std::string_view debut) {
        return DebutTableArchiveValide(debut) || invalide(nom);
    };
    controle.fin = [&](std::string_view nom, const fs::path& fichier) {
        size_t n = 0;
        return TableArchiveValide(fichier, n) || invalide(nom);
    };
    if (!DezippeFichiers(archive, dossier.chemin().string(), admis, &ecrits, limites, &controle))
        return fin(false);

    ExecuteWinDev("Ouvre,PE_ATTENTE1");
    PositionneFenetre();
    attente = true;
    LectureArchive lecture(dossier.chemin(), ecrits);
    // An archive of this installation (the server's copy, a duplication)
    // gives back the dossier as it was, a person without a name included.
    if (!lecture.verifie(mode == -1))
        return fin(false);
    if (lecture.nombre("SOCIETE") == 0) {
        ExecuteWinDev("ERREUR,L'archive " + archive + " ne contient aucune entreprise : import annulé.");
        return fin(false);
    }
    if (lecture.nombre("SOCIETE") > 1) {
        ExecuteWinDev("ERREUR,L'archive " + archive + " contient plusieurs entreprises : import annulé.");
        return fin(false);
    }
    if (lecture.nombre("CLISOC") > kPersonnesMax || lecture.nombre("CLIENT") > kPersonnesMax) {
        ExecuteWinDev("ERREUR,L'archive " + archive + " contient plus de 999 999 personnes : import annulé.");
        return fin(false);
    }
    std::vector<uint8_t> enreg;
    lecture.parcourt("SOCIETE", [&](std::vector<uint8_t>& rec) {
        enreg = rec;
        return true;
    });
    const std::string numeroArchive = litTexte(enreg.data(), kOffsetNumeroSociete, 6);
    std::string nom = litTexte(enreg.data(), kOffsetNomSociete, 30);
    std::string siret = litTexte(enreg.data(), kOffsetSiretSociete, 20);
    const std::string verrou = litTexte(enreg.data(), kOffsetVerrouSociete, 1);

    Cible cible;
    cible.conseiller = NumeroUtilisateur;
    if (mode == 2) {
        // The server's archive is named by its company's code.
        cible.code = Gauche(fs::path(nativePath(archive)).filename().string(), 8);
        if (!CodeSocieteReseauValide(cible.code)) {
            ExecuteWinDev("ERREUR,Le nom de l'archive " + archive + " ne donne pas de numéro d'entreprise : import annulé.");
            return fin(false);
        }
        cible.conseiller = Gauche(cible.code, 2);
        cible.remplace = true;
    } else if (ModeReseau == 1 && !RepertoireServeur.empty() && fs::is_directory(nativePath(RepertoireServeur))) {
        ExecuteWinDev("Message,Test de l'existence de la société.");
        std::string code;
        const int32_t r = DemandeRemplacementSociete(nom, siret, verrou, code, static_cast<long>(lecture.personnes()));
        if (r < 0)
            return fin(false);
        if (r == 1 || r == 2) {
            cible.code = code;
            cible.remplace = true;
        }
        if (r == 2 || r == 3)
            cible.reseau = r;
    }

    if (fenetre) {
        ExecuteWinDev("Ouvre,DADSSOC");
        PositionneFenetre();
        AfficheChamp("NOM", nom);
        AfficheChamp("SIRET", siret);
        SaisieSiretVerifie("SIRET");
        const bool abandon = ReponseWinDev == "ESC";
        std::string lu;
        RecupereChamp("NOM", 0, lu);
        nom = CoupeCaracteres(lu, 30);
        RecupereChamp("SIRET", 0, lu);
        siret = CoupeCaracteres(lu, 20);
        ExecuteWinDev("Ferme");
        if (abandon)
            return fin(false);
        if (cible.code.empty() && ModeReseau != 1) {
            const std::string locale = societeLocale(nom, siret);
            if (!locale.empty()) {
                QuestionQuiGarde(remplacementLocal(entreprise(nom, siret), locale, static_cast<long>(lecture.personnes()), false, true));
                if (ValeurRetourWinDev == 1) {
                    cible.code = locale;
                    cible.remplace = true;
                }
            }
        }
    }

    int ignorees = 0;
    std::vector<std::string> tauxAVerifier;
    std::map<std::string, std::vector<std::string>> conventionsAbsentes;
    const bool importe
        = ecrit(lecture, cible, numeroArchive, nom, siret, ignorees, tauxAVerifier, conventionsAbsentes);
    HFerme("");
    if (importe) {
        CodeSocieteCourante = cible.code;
        if (ignorees > 0)
            ExecuteWinDev("INFO," + std::to_string(ignorees)
                          + " ligne(s) de l'archive ne se rapportaient à aucune entreprise ou personne de l'archive : "
                            "elles n'ont pas été importées.");
        // The figures of a dossier come as its archive gives them; a growth
        // rate no one means is named, to be corrected on the person's card.
        if (!tauxAVerifier.empty()) {
            std::string message = "INFO,Taux d'évolution annuel du salaire à vérifier (au-delà de 20 % ou en deçà de "
                                  "-20 % par an), importés tels que l'archive les donne : corrigez-les sur la fiche "
                                  "du salarié s'ils ne sont pas voulus.";
            for (const std::string& t : tauxAVerifier)
                message += "\n\r" + t;
            ExecuteWinDev(message);
        }
        // An archive without the user agreements it uses (made before they
        // travelled): who is valued by what here.
        for (const auto& [code, qui] : conventionsAbsentes)
            ExecuteWinDev("INFO," + MessageConventionAbsente(code, qui));
        // The import the user chose ends by saying what it did.
        if (fenetre)
            ExecuteWinDev("INFO," + messageFin(cible.code, nom, cible.remplace));
    }
    fin(importe);
    if (importe && cible.reseau != 0)
        ExporteDossierServeur(cible.reseau == 2 ? cible.code : std::string());
    return importe;
}

int32_t DemandeRemplacementSociete(const std::string& nom, const std::string& siret, const std::string& verrou,
                                   std::string& code, long personnesArchive)
{
    code.clear();
    const std::string qui = entreprise(nom, siret);
    const std::string locale = societeLocale(nom, siret);
    if (!locale.empty()) {
        QuestionQuiGarde(remplacementLocal(qui, locale, personnesArchive, verrou == "O", false));
        if (ValeurRetourWinDev != 1)
            return -1;
        code = locale;
        return 1;
    }
    if (ModeReseau != 1)
        return 3;

    // DOSENT: adviser (1), name (3), SIRET (4), holding station (7).
    const std::string conseiller = normalise(NumeroUtilisateur);
    bool trouve = false;
    bool tenue = false;
    std::string codeServeur;
    BasculeServeur(true);
    HCreationSiInexistant("DOSENT");
    for (HLitRecherche("DOSENT", "CODALPHASOC", CompleteChaine(conseiller, 2) + nom);
         !HEnDehors() && normalise(DOSENT.text(dosent::NUMCOMMER)) == conseiller && normalise(DOSENT.text(dosent::NOMSOCIETE)) == normalise(nom);
         HLitSuivant("DOSENT", "CODALPHASOC")) {
        if (!SiretSansBlancs(siret).empty() && !MemeSiret(DOSENT.text(dosent::SIRET), siret))
            continue;
        trouve = true;
        codeServeur = DOSENT.keyText(1);
        const std::string poste = normalise(DOSENT.text(dosent::POSTE));
        tenue = !poste.empty() && poste != normalise(IdentPoste);
        break;
    }
    BasculeServeur(false);
    if (!trouve)
        return 3;
    if (tenue) {
        ExecuteWinDev("INFO,L'entreprise " + qui + " est utilisée sur un autre poste : import annulé.");
        return -1;
    }
    const std::string apporte = personnesArchive >= 0 ? " ; l'archive apporte " + personnes(static_cast<size_t>(personnesArchive)) : "";
    if (verrou != "O") {
        QuestionQuiGarde("Une entreprise " + qui + " est déjà présente sur le serveur" + apporte
                         + ". Voulez-vous la remplacer ? « Oui » la remplace par celle de l'archive ; « Non » la garde et "
                           "n'importe rien.");
        if (ValeurRetourWinDev != 1)
            return -1;
        code = codeServeur;
        return 2;
    }
    QuestionQuiGarde("l'entreprise " + qui + " est en lecture seule" + apporte + ". Voulez-vous quand même l'importer ?");
    if (ValeurRetourWinDev != 1)
        return -1;
    code = codeServeur;
    return 1;
}
