/*
 * Imports companies and employees into the SOCIETE and CLISOC tables, from a DADS declaration or,
 * in "VEK" mode, from a list read by ImporteListe. For a declaration, importeDADS decodes the file
 * and hands its records, in file order and inside one transaction, to TraiteEtablissement and
 * TraiteSalarie. The Contexte carries the state between records: the company in progress, the
 * persons already known, the counts and the refusals. The SOCIETE and CLISOC buffers and
 * CodeSocieteCourante are shared by these steps, so a company stays in its buffer while its
 * employees are written, and AJOUTE_SOCIETE writes it afterwards.
 */
#include "exchange/ImportDADS.h"

#include "exchange/FileFieldBrowser.h"
#include "exchange/ImportDADS_p.h"
#include "exchange/SaisieSiret.h"
#include "exchange/LectureDADS.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Siret.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace import_dads {

namespace {

// Largest declaration or list file read.
constexpr uint64_t kTailleMax = 256ULL * 1024 * 1024;

// Reads the status of the last write, so it must be asked right after HAjoute or HModifie. Any
// status but Done counts as not written.
bool ecritureFaite()
{
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

// The company code is stored in two fields; joined in this order they compare with
// CodeSocieteCourante.
std::string codeDuBuffer()
{
    return SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC);
}

// The whole file, or false after "ERREUR,Impossible d'ouvrir le fichier".
bool litFichier(const std::string& nom, std::string& octets)
{
    // Each failure is told to the user here, so a caller has nothing to add and just gives up on
    // false.
    switch (litFichierOrdinaire(nativePath(nom), kTailleMax, octets)) {
    case LectureFichier::Lu: return true;
    case LectureFichier::TropGros: ExecuteWinDev("ERREUR,Fichier trop volumineux : " + nom); return false;
    case LectureFichier::PasUnFichier:
        ExecuteWinDev("ERREUR,Impossible d'ouvrir le fichier : " + nom + " : " + kPasUnFichier + ".");
        return false;
    default: ExecuteWinDev("ERREUR,Impossible d'ouvrir le fichier : " + nom); return false;
    }
}

// A width of 0 returns the field uncut; otherwise it is cut to that many characters.
std::string champ(const char* nom, size_t largeur = 0)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return largeur ? CoupeCaracteres(valeur, largeur) : valeur;
}

// The DADS window's file and its browse button.
const FileField kFichierDADS{"DIRECTORI2", "Choisir le fichier DADS", "Fichiers DADS (*.txt *.TXT *.dad *.DAD);;Tous les fichiers (*)", "DADS", "Fichier DADS introuvable", false, {}, {}, {}};

// The DADS path, from the file `nom`; false when nothing was written.
// An employee record's person as a message names him.
std::string designationSalarie(const dads::Enregistrement& e)
{
    const dads::Salarie s = dads::LitSalarie(e, ChaineEnEntier(Gauche(DateDuJour(0), 4)));
    const std::string designation = TexteVisible(NettoieChaine(s.nom + " " + s.prenom, 3));
    return designation.empty() ? "(sans nom)" : designation;
}

// The file is read and decoded whole before the transaction opens, so an unreadable or invalid
// file touches no table. True means the transaction was validated; on false the reason has already
// been shown.
bool importeDADS(Contexte& c, const std::string& nom)
{
    std::string octets;
    if (!litFichier(nom, octets))
        return false;
    const dads::Lecture lecture = dads::LitDADS(octets);
    // Which record a file cut short ends in, and what is left of it.
    const std::string coupe = lecture.coupe == 0 ? std::string()
                                                 : "le fichier est coupé dans son enregistrement " + std::to_string(lecture.coupe)
            + " (" + std::to_string(lecture.octetsCoupe) + " octets sur " + std::to_string(lecture.longueur) + ")";
    if (!lecture.valide) {
        ExecuteWinDev("ERREUR,Fichier DADS invalide : " + nom + (coupe.empty() ? std::string() : " : " + coupe + "."));
        return false;
    }
    ExecuteWinDev(lecture.longueur == dads::kLongueur128 ? "INFO,Format 128" : "INFO,Format 564");
    if (!coupe.empty())
        ExecuteWinDev("ERREUR,Fichier DADS incomplet : " + coupe + ", qui n'est pas importé.");
    AfficheChamp("NBTOTAL", std::to_string(lecture.total));

    // A write or read the engine could not do is said once, in the import's
    // closing message.
    const EchecsEcritureHF echecs;
    TransactionHF unite;
    for (const dads::Enregistrement& e : lecture.enregistrements) {
        AfficheChamp("NBTRAITE", std::to_string(e.numero));
        ExecuteWinDev("Execute,NBTRAITE.ENTREE");
        // The order of the records carries the meaning: a "010" gives the name proposed for the
        // establishments after it, a "020" opens a company, and each "200" belongs to the last
        // "020" before it.
        if (e.code == "010")
            c.nomSociete = dads::LitNomSociete(e);
        else if (e.code == "020")
            TraiteEtablissement(c, e);
        else if (e.code == "200" && c.societeEnCours && !c.ignoreSalaries)
            TraiteSalarie(c, e);
        else if (e.code == "200") // before any establishment, or in one passed over
            c.laisses.push_back(designationSalarie(e));
        // Set when a company or a person could not be written or numbered. The remaining records
        // are dropped, since the whole import is cancelled below.
        if (c.arret)
            break;
    }
    // A company is normally written when the next "020" arrives; the last one has no successor and
    // is written here.
    if (!c.arret && c.societeEnCours && !AJOUTE_SOCIETE(c))
        c.arret = true;
    // After a stop, valide() is not called at all: the transaction goes straight to annule().
    if (c.arret || !unite.valide()) {
        unite.annule();
        ExecuteWinDev("ERREUR,L'import du fichier DADS est annulé : aucune donnée n'a été enregistrée."
                      + (echecs.premier() ? " " + echecs.premier()->message : std::string()));
        return false;
    }
    if (lecture.ignores > 0)
        ExecuteWinDev("INFO," + std::to_string(lecture.ignores)
                      + " enregistrement(s) du fichier DADS ignoré(s) (incomplet(s) ou invalide(s)).");
    return true;
}

} // namespace

// Returns an empty string when the text is accepted, else the reason for refusal, with salaire
// left at 0. An empty text is accepted as 0. For example "1 234,56" loses its blank, becomes
// "1234.56" and gives 1234.56.
std::string LitSalaire(const std::string& texte, double& salaire)
{
    salaire = 0;
    const std::string t = NettoieChaine(texte, 3);
    // Digits grouped by blanks or non-breaking spaces, as a spreadsheet writes them.
    std::string n = RemplaceCaractere(t, "\xC2\xA0", " ");
    std::erase_if(n, [](char c) { return c == ' ' || c == '\t'; });
    if (n.empty())
        return {};
    // [sign] digits [point digits] [exponent], or [sign] point digits: any
    // other text ("abc", "0x10", "1,2,3") is no amount.
    size_t i = n[0] == '+' || n[0] == '-' ? 1 : 0;
    // Moves i past a run of digits and returns how many there were, so that a missing part shows
    // as 0: "12e" fails on its exponent, and "." alone has no digit at all.
    const auto chiffres = [&] {
        const size_t debut = i;
        while (i < n.size() && n[i] >= '0' && n[i] <= '9')
            ++i;
        return i - debut;
    };
    size_t vus = chiffres();
    if (i < n.size() && (n[i] == '.' || n[i] == ',')) {
        // from_chars knows the point as its only decimal separator, so a comma is rewritten in
        // place. A second one stops the scan: "1,2,3" ends at i = 3 of 5 and is refused.
        n[i++] = '.';
        vus += chiffres();
    }
    bool forme = vus > 0;
    if (forme && i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
        ++i;
        if (i < n.size() && (n[i] == '+' || n[i] == '-'))
            ++i;
        forme = chiffres() > 0;
    }
    double v = 0;
    if (forme && i == n.size()) {
        // from_chars accepts a leading minus but not a plus, which is therefore skipped.
        const size_t debut = n[0] == '+' ? 1 : 0;
        const auto r = std::from_chars(n.data() + debut, n.data() + n.size(), v);
        forme = r.ec == std::errc() && r.ptr == n.data() + n.size();
    } else {
        forme = false;
    }
    // A salary below a cent that is not nothing is no salary (5e-300).
    if (forme && std::isfinite(v) && v >= 0 && v <= kSalaireMax && (v == 0 || v >= 0.005)) {
        salaire = v + 0.0; // "-0" is the number 0
        return {};
    }
    return "salaire impossible « " + (t.size() > 20 ? CoupeCaracteres(t, 20) + "..." : t) + " »";
}

// Replaces control characters by "?" so that text from a file can be put in a message. The cast to
// unsigned matters: bytes from 0x80 up, which make accented letters in UTF-8, would be negative in
// a signed char and be replaced too.
std::string TexteVisible(std::string t)
{
    std::replace_if(
        t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return t;
}

// Refuses control characters, including U+0080 to U+009F, which UTF-8 writes as 0xC2 followed by
// 0x80 to 0x9F, and names over 100 characters. An empty name passes; TraiteSalarie tests that
// apart.
bool NomLisible(std::string_view t)
{
    constexpr size_t kCaracteresMax = 100;
    for (size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x20 || c == 0x7F
            || (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x80
                && static_cast<unsigned char>(t[i + 1]) <= 0x9F))
            return false;
    }
    // A text never has more characters than bytes, so one of 100 bytes or fewer is accepted
    // without being decoded.
    return t.size() <= kCaracteresMax || VersCodePoints(t).size() <= kCaracteresMax;
}

// Empty when nobody was refused. The count is the full one, but at most 20 persons are listed: 23
// refusals show 20 entries, then "et 3 autres".
std::string MessageRefuses(const std::vector<std::string>& refuses)
{
    constexpr size_t kNomsMax = 20;
    if (refuses.empty())
        return {};
    std::string detail;
    for (size_t i = 0; i < refuses.size() && i < kNomsMax; ++i)
        detail += (i ? " ; " : "") + refuses[i];
    if (refuses.size() > kNomsMax)
        detail += " et " + std::to_string(refuses.size() - kNomsMax) + " autres";
    return std::to_string(refuses.size()) + " salarié(s) non importé(s), leurs données sont impossibles : " + detail + ".";
}

// Persons refused for their data and persons passed over with their establishment are counted and
// named together as not imported.
std::string MessageFinImport(const Contexte& c)
{
    const auto compte = [](size_t n, const char* singulier, const char* pluriel) {
        // French keeps the singular for 0 and 1: "0 importé", "1 importé", "2 importés".
        return std::to_string(n) + " " + (n > 1 ? pluriel : singulier);
    };
    std::vector<std::string> laisses;
    // Entries of refuses read "person : reason". Cutting at the last " : " leaves the person, so
    // "(sans nom) : aucun nom" gives "(sans nom)".
    for (const std::string& r : c.refuses)
        laisses.push_back(r.substr(0, r.rfind(" : ")));
    laisses.insert(laisses.end(), c.laisses.begin(), c.laisses.end());
    std::string t = std::string(c.mode == "VEK" ? "Import de la liste des salariés terminé" : "Import du fichier DADS terminé")
        + " : salariés : " + compte(c.importes, "importé", "importés") + ", " + std::to_string(c.misAJour)
        + " mis à jour, " + compte(laisses.size(), "non importé", "non importés");
    for (size_t i = 0; i < laisses.size(); ++i)
        t += (i ? ", " : " (") + laisses[i] + (i + 1 == laisses.size() ? ")" : "");
    const std::string places = PhrasePlacesOccupees(c.effectifs.occupees);
    return t + "." + (places.empty() ? "" : " " + places);
}

// Writes the company held in the SOCIETE buffer, by insertion when nouvelleSociete is set,
// otherwise by modification. Success clears societeEnCours, so the same company is not written
// again; a caller that gets false must stop the import.
bool AJOUTE_SOCIETE(Contexte& c)
{
    SOCIETE.setText(societe::ETATFICHE, c.monnaie);
    // Its headcounts from its persons and the part typed by hand, written
    // with it: the company is read and written once.
    CompteEffectifs(c.effectifs);
    if (c.nouvelleSociete) {
        // A simulation key already present is kept; only a blank one is filled.
        if (SupprimeEspaces(SOCIETE.text(societe::CLESIMUL)).empty())
            SOCIETE.setText(societe::CLESIMUL, CleSimulation());
        SOCIETE.setText(societe::HORODATE, Gauche(Horodatage(), 17));
        HAjoute("SOCIETE");
        if (!ecritureFaite())
            return false;
        // The buffer must still hold the company CodeSocieteCourante names, or the modification
        // would land on another one. The comparisons come first, so ModifieSocieteOuverte is not
        // called when they fail.
        c.nouvelleSociete = false;
    } else if (codeDuBuffer() != CodeSocieteCourante || CodeSocieteCourante.empty() || !ModifieSocieteOuverte()) {
        // A write the engine reports as Failed is left to the closing message of importeDADS,
        // which quotes the first failure; the other causes are told here.
        if (hfLastWriteStatus() != HFWriteStatus::Failed)
            ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : AJOUTE_SOCIETE");
        CodeSocieteCourante.clear();
        return false;
    }
    c.societeEnCours = false;
    return true;
}

// Returns the code of the first company whose SIRET matches, or an empty string, on which
// TraiteEtablissement creates a company. A blank SIRET is answered at once, so it cannot match
// companies that have none either.
std::string SocieteDuSiret(const std::string& siret)
{
    if (SiretSansBlancs(siret).empty())
        return {};
    // The companies in code order, read with their code and SIRET only; the
    // buffer is left as it was (every caller reads the company again).
    const std::vector<uint8_t> garde = SOCIETE.save();
    std::string code;
    HParcourtRubriques("SOCIETE", "CODSOC", "", {societe::NUMCOMMER, societe::NUMSOC, societe::SIRET}, [&](int32_t) {
        // True goes on to the next row; false ends the walk at the first match.
        if (!MemeSiret(SOCIETE.text(societe::SIRET), siret))
            return true;
        code = SOCIETE.keyText(1);
        return false;
    });
    SOCIETE.restore(garde);
    return code;
}

// Prepares a new company in the buffer without writing it: AJOUTE_SOCIETE inserts it once its
// employees are done. False means no code could be assigned, and the import must stop.
bool NouvelleSociete(Contexte& c, const std::string& nom)
{
    std::string code;
    NouveauCodeSociete(NumeroUtilisateur, code);
    if (SupprimeEspaces(code).empty()) {
        ExecuteWinDev("ERREUR,Aucun numéro d'entreprise n'a pu être attribué : import annulé.");
        return false;
    }
    // Set before the company exists in its table, because its employees are written first and take
    // their company code from here.
    CodeSocieteCourante = code;
    SOCIETE.clear();
    SOCIETE.setText(societe::NUMCOMMER, Gauche(code, 2));
    SOCIETE.setText(societe::NUMSOC, FinChaine(code, 3));
    SOCIETE.setText(societe::NOMSOCIETE, CoupeCaracteres(nom, 30));
    c.nouvelleSociete = true;
    return true;
}

// Closes the company in progress, then lets the user confirm or correct the name and SIRET of the
// next one. The previous company goes first because the new one takes over the SOCIETE buffer. On
// return either societeEnCours is set, or ignoreSalaries is set (Escape), or arret is.
void TraiteEtablissement(Contexte& c, const dads::Enregistrement& e)
{
    if (c.societeEnCours && !AJOUTE_SOCIETE(c)) {
        c.arret = true;
        return;
    }
    const dads::Etablissement et = dads::LitEtablissement(e);
    // The counter keeps the proposed names of a company's several establishments apart.
    const std::string propose = CoupeCaracteres(NettoieChaine(c.nomSociete, 3) + " (" + std::to_string(c.etablissements) + ")", 30);
    ExecuteWinDev("Ouvre,DADSSOC");
    PositionneFenetre();
    AfficheChamp("NOM", propose);
    AfficheChamp("SIRET", et.siret);
    SaisieSiretVerifie("SIRET");
    const bool abandon = ReponseWinDev == "ESC";
    // The fields are read while the window is still open, even after Escape; the answer has been
    // kept just above.
    const std::string nom = champ("NOM", 30);
    const std::string siret = champ("SIRET", 20);
    ExecuteWinDev("Ferme");
    ++c.etablissements;
    // Set again for each establishment, so passing one over does not affect the employees of the
    // next. Those of this one are listed as not imported.
    c.ignoreSalaries = abandon;
    if (abandon)
        return;

    const std::string code = SocieteDuSiret(siret);
    if (!code.empty()) {
        // The search above read a few fields and put the buffer back, so the company is now read
        // whole. The fields set below then replace those of the existing record, and the others
        // keep their values.
        HLitRecherche("SOCIETE", "CODSOC", code);
        CodeSocieteCourante = code;
        RetientEffectifsSaisis(c.effectifs);
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        c.nouvelleSociete = false;
    } else if (!NouvelleSociete(c, nom)) {
        c.arret = true;
        return;
    }
    SOCIETE.setText(societe::ADR1, et.adresse1);
    SOCIETE.setText(societe::ADR2, et.adresse2);
    SOCIETE.setText(societe::CODPTT, et.codePostal);
    SOCIETE.setText(societe::VILLE, et.ville);
    SOCIETE.setText(societe::SIRET, siret);
    SOCIETE.setText(societe::APE, et.ape);
    SOCIETE.setText(societe::OBJET, et.activite, 1);
    SOCIETE.setText(societe::TAXESAL, et.taxeSalaires);
    c.societeEnCours = true;
}

// Validates one employee, builds the person in the CLISOC buffer and hands it to FusionneSalarie.
// Bad data refuses that person and the import goes on; a failed write sets arret and cancels
// everything.
void TraiteSalarie(Contexte& c, const dads::Enregistrement& e)
{
    const dads::Salarie s = dads::LitSalarie(e, ChaineEnEntier(Gauche(DateDuJour(0), 4)));
    const std::string designation = TexteVisible(NettoieChaine(s.nom + " " + s.prenom, 3));
    double salaire = 0;
    std::string refus = LitSalaire(s.salaireLu, salaire);
    // A name that is no name would make a person no one could find again.
    if (!NomLisible(s.nom) || !NomLisible(s.nomJeuneFille) || !NomLisible(s.prenom))
        refus = "nom illisible";
    else if (EstVide(s.nom))
        refus = "aucun nom";
    // A fault in the name takes the place of a fault in the salary, so one reason is kept per
    // person. Nothing has been put in CLISOC yet.
    if (!refus.empty()) {
        c.refuses.push_back((designation.empty() ? "(sans nom)" : designation) + " : " + refus);
        return;
    }
    // An unreadable birth date does not refuse the person; it is noted for a message at the end of
    // the import.
    if (!s.naissanceIllisible.empty())
        c.datesRefusees.push_back((designation.empty() ? "(sans nom)" : designation) + " (« " + s.naissanceIllisible + " »)");
    // Clearing first keeps values of the previous employee from staying in fields that are not set
    // below.
    CLISOC.clear();
    CLISOC.setText(clisoc::Sexe, s.civilite);
    CLISOC.setText(clisoc::NOM, s.nom);
    CLISOC.setText(clisoc::NomJeuneFille, s.nomJeuneFille);
    CLISOC.setText(clisoc::PRENOM, s.prenom);
    CLISOC.setText(clisoc::Adresse1, s.adresse1);
    CLISOC.setText(clisoc::Adresse2, s.adresse2);
    CLISOC.setText(clisoc::CodePostal, s.codePostal);
    CLISOC.setText(clisoc::Ville, s.ville);
    CLISOC.setText(clisoc::DateNaiss, s.naissance);
    CLISOC.setInteger(clisoc::AgeRetraitePrevu, 65);
    // Must come before TauxComplementaires, which reads the category back from the buffer to find
    // its rates.
    CategorieDepuisCode(s.categorie);
    CLISOC.setText(clisoc::Dirigeant, s.dirigeant ? "1" : "2");
    FixeSalaire(CLISOC, salaire);
    TauxComplementaires();
    if (!FusionneSalarie(c))
        c.arret = true;
}

// Copies the rates of the current company and the person's category from CHARSOC into the four
// TauxCharges of the buffer. It needs CLISOC's category, CodeSocieteCourante and the SOCIETE
// buffer to be set.
void TauxComplementaires()
{
    const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
    const std::string cle = CompleteChaine(CodeSocieteCourante, 8) + "E" + categorie;
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    // A search can stop on a neighbouring row, so the key is compared. Without an exact match the
    // rates stay as they are, blank for a person just built.
    if (HEnDehors() || CHARSOC.keyText(1) != cle)
        return;
    const double a = CHARSOC.real(charsoc::ARR_TA, 1);
    const double b = CHARSOC.real(charsoc::ARR_TA, 2);
    const double cc = CHARSOC.real(charsoc::ARR_TA, 3);
    const bool cadre = categorie == "1" || (categorie == "2" && SOCIETE.text(societe::StatutArticle36) == "1");
    // The second rate changes place with the status. With rates 2, 5 and 6, a cadre gets 2, 0, 5,
    // 6 and anyone else 2, 5, 0, 0. Category 2 counts as cadre when the company's StatutArticle36
    // is "1".
    const double taux[4] = {a, cadre ? 0 : b, cadre ? b : 0, cadre ? cc : 0};
    for (int i = 0; i < 4; ++i)
        CLISOC.setReal(clisoc::TauxCharges, taux[i], i + 1);
}

// Builds the key by which a person is recognised, from name, first name and birth date, whatever
// the letter case.
std::string PersonnesConnues::identite(const std::string& nom, const std::string& prenom, const std::string& naissance)
{
    const std::string n = NettoieChaine(Majuscule(nom), 2);
    std::string suite;
    suite.reserve(prenom.size() + 1 + naissance.size());
    suite.append(prenom).append(1, ' ').append(naissance);
    suite = NettoieChaine(Majuscule(suite), 3);
    // The length in front fixes where the name ends: name "AB" with "C" gives "2:ABC", name "A"
    // with "BC" gives "1:ABC". Without it the two would be one person.
    std::string cle = std::to_string(n.size());
    cle.reserve(cle.size() + 1 + n.size() + suite.size());
    cle.append(1, ':').append(n).append(suite);
    return cle;
}

// Loads the identities and the highest number of the current company in one walk, and does nothing
// while that company stays the same. When CodeSocieteCourante changes, everything is dropped and
// read again.
void PersonnesConnues::ouvre()
{
    if (ouverte_ && societe_ == CodeSocieteCourante)
        return;
    societe_ = CodeSocieteCourante;
    ouverte_ = true;
    cles_.clear();
    plusHaut_ = 0;
    KeptRecord garde(CLISOC, "CODCLISOC");
    // The fields retient reads (its key text is the first two).
    HParcourtRubriques("CLISOC", "CODSOC", societe_, {clisoc::CODCLI, clisoc::CODSOC, clisoc::NOM, clisoc::PRENOM, clisoc::DateNaiss},
                       [this](int32_t) {
                           // The walk starts at this company's rows; the first row of another
                           // company ends it.
                           if (CLISOC.text(clisoc::CODSOC) != societe_)
                               return false;
                           retient();
                           return true;
                       });
}

// Returns the key text of the person's row, or an empty string when the company has nobody of that
// identity.
std::string PersonnesConnues::cherche(const std::string& identite)
{
    ouvre();
    const auto it = cles_.find(identite);
    return it == cles_.end() ? std::string() : it->second;
}

void PersonnesConnues::retient()
{
    // Takes everything from the CLISOC buffer, which must hold the row to be remembered.
    retient(identite(CLISOC.text(clisoc::NOM), CLISOC.text(clisoc::PRENOM), CLISOC.text(clisoc::DateNaiss)));
}

void PersonnesConnues::retient(const std::string& identite)
{
    // The first row of an identity is the one found: a later one is not kept.
    cles_.try_emplace(identite, CLISOC.keyText(1));
    // Done even when the identity was already there, so the number of a duplicate row still counts
    // as used.
    plusHaut_ = std::max(plusHaut_, ChaineEnEntier(Milieu(CLISOC.text(clisoc::CODCLI), 3, 6)));
}

// Reserves nothing: the highest number moves on in retient, so a new person must be written and
// retained before another key is asked for.
std::string PersonnesConnues::nouvelleCle()
{
    ouvre();
    return CleClientApres(CodeSocieteCourante, plusHaut_);
}

// Updates the person in the CLISOC buffer if the company already has one of the same identity,
// else adds it under a new number. False means that no number was available or the write failed.
bool FusionneSalarie(Contexte& c)
{
    RecordBuffer& entrant = c.entrant;
    // Kept aside because the search below reads an existing person into the same CLISOC buffer.
    std::copy_n(CLISOC.data(), CLISOC.size(), entrant.data());
    bool trouve = false;
    // The person written below has the incoming one's identity: a person
    // found by it keeps its name, first name and birth date.
    const std::string identite
        = PersonnesConnues::identite(entrant.text(clisoc::NOM), entrant.text(clisoc::PRENOM), entrant.text(clisoc::DateNaiss));
    const std::string connu = c.personnes.cherche(identite);
    if (!connu.empty()) {
        HLitRecherche("CLISOC", "CODCLISOC", connu);
        // The row is checked again after reading; if it is not the expected one, the person is
        // treated as new.
        trouve = !HEnDehors() && CLISOC.keyText(1) == connu;
    }
    if (trouve) {
        for (int f : {clisoc::Adresse1, clisoc::Adresse2, clisoc::CodePostal, clisoc::Ville})
            CLISOC.setText(f, entrant.text(f));
        // For a known person a declaration changes the address but not the salary, category or
        // rates. A list also changes the values for which it has a column, so an absent column
        // erases nothing.
        if (c.mode == "VEK") {
            if (c.colonneSalaire)
                FixeSalaire(CLISOC, SalaireExact(entrant));
            if (c.colonneCotisation)
                CLISOC.setInteger(clisoc::AnneesAnterieures, entrant.integer(clisoc::AnneesAnterieures), 1);
            if (c.colonneCategorie) {
                CLISOC.setText(clisoc::CATEGORIE, entrant.text(clisoc::CATEGORIE));
                CLISOC.setText(clisoc::Qualification, entrant.text(clisoc::Qualification));
            }
        }
    } else {
        const std::string cle = c.personnes.nouvelleCle();
        // The key is 9 characters of CODCLI followed by 8 of CODSOC, 17 in all; a shorter one
        // means no number was given.
        if (cle.size() < 17) {
            ExecuteWinDev("ERREUR,Aucun numéro de salarié n'a pu être attribué : import annulé.");
            return false;
        }
        // CLISOC may hold another row by now, so the incoming person is put back before the key is
        // set.
        std::copy_n(entrant.data(), entrant.size(), CLISOC.data());
        CLISOC.setText(clisoc::CODCLI, cle.substr(0, 9));
        CLISOC.setText(clisoc::CODSOC, cle.substr(9, 8));
    }
    CLISOC.setText(clisoc::MARQUE, c.monnaie);
    CodePersonneCourante = CLISOC.text(clisoc::CODCLI);
    if (trouve) {
        // Read by its key above: the table stands on its row.
        HModifie("CLISOC");
        if (!ecritureFaite())
            return false;
    } else if (!EcritSalarie(c)) {
        return false;
    }
    // Makes a second record of the same person in this file find the row just written: the first
    // counts as imported, the second as updated. It comes after the write, when CLISOC holds the
    // final key.
    c.personnes.retient(identite);
    ++(trouve ? c.misAJour : c.importes);
    return true;
}

// Writes the person in the CLISOC buffer under the key it carries, by modification if a row has
// that key, else by insertion.
bool EcritSalarie(Contexte& c)
{
    // Both the walk and the search below load rows into CLISOC, so the person is saved here and
    // restored before writing.
    const std::vector<uint8_t> personne = CLISOC.save();
    const std::string cle = CLISOC.keyText(1);
    // The record a search of that key text finds, judged on the fields its
    // key text is made of; read whole, to be changed, only when it is that one.
    bool existe = false;
    HParcourtRubriques("CLISOC", "CODCLISOC", cle, {clisoc::CODCLI, clisoc::CODSOC}, [&](int32_t) {
        existe = CLISOC.keyText(1) == cle;
        return false;
    });
    if (existe) {
        // This read puts the table on the row that HModifie will replace; its contents are then
        // overwritten by the restored person.
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        existe = !HEnDehors() && CLISOC.keyText(1) == cle;
    }
    CLISOC.restore(personne);
    CLISOC.setText(clisoc::MARQUE, c.monnaie);
    if (existe) {
        HModifie("CLISOC");
    } else {
        if (SupprimeEspaces(CLISOC.text(clisoc::CleSimulation)).empty())
            CLISOC.setText(clisoc::CleSimulation, CleSimulation());
        HAjoute("CLISOC");
    }
    return ecritureFaite();
}

} // namespace import_dads

using namespace import_dads;

// Sets the category and the qualification in the CLISOC buffer from a one-digit code and returns
// the category. Code "4", for instance, gives category 1 and qualification 1.
std::string CategorieDepuisCode(const std::string& code)
{
    static const char* const kTable[8][2] = {{"0", "0"}, {"1", "2"}, {"2", "3"}, {"3", "5"}, {"1", "1"}, {"3", "4"}, {"3", "5"}, {"3", "3"}};
    const std::string n = NettoieChaine(code, 3);
    // Anything but a single digit from 0 to 7 falls back on row 0, category "0".
    const int i = n.size() == 1 && n[0] >= '0' && n[0] <= '7' ? n[0] - '0' : 0;
    CLISOC.setText(clisoc::CATEGORIE, kTable[i][0]);
    CLISOC.setText(clisoc::Qualification, kTable[i][1]);
    return kTable[i][0];
}

// Finds a code from the category and qualification in the CLISOC buffer: category 3 with
// qualification 4 gives "5". Codes 3 and 6 share the pair 3 and 5, which reads back as "6".
std::string CodeDepuisCategorie()
{
    const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
    const std::string convention = CLISOC.text(clisoc::Qualification);
    if (categorie == "1")
        return convention == "1" ? "4" : "1";
    if (categorie == "2")
        return "2";
    if (categorie == "3")
        return convention == "3" ? "7" : convention == "4" ? "5"
            : convention == "5"                            ? "6"
                                                           : "3";
    return "0";
}

// Opens the window of the chosen mode, runs the import, then shows the refusals, the unreadable
// dates and the totals. These closing messages appear only when the import succeeded.
void ImportDADS(const std::string& mode)
{
    if (LectureSeule) {
        ExecuteWinDev("INFO,Le dossier ouvert est en lecture seule : l'import n'est pas possible.");
        return;
    }
    Contexte c;
    // Any mode other than "VEK" is taken as a declaration.
    c.mode = mode == "VEK" ? "VEK" : "DADS";
    CLISOC.clear();
    SOCIETE.clear();
    if (c.mode == "DADS") {
        ExecuteWinDev("Ouvre,DADS");
        PositionneFenetre();
        AfficheImageEditeur();
        AfficheChamp("Libelle0", "D.A.D.S.");
    } else {
        ExecuteWinDev(CodeLogiciel == "IFC" ? "Ouvre,AssistantListe_IFC" : "Ouvre,AssistantListe");
        PositionneFenetre();
        AfficheImageEditeur();
    }
    StatusTextScope etat;
    bool importe = false;
    if (c.mode == "DADS") {
        // A name found nowhere leaves the window open, to be corrected.
        std::string fichier;
        FileWindow w;
        // Accepts the file at once and ends the loop; the window stays open, so its other fields
        // can still be read.
        w.take = [&](const std::string&, const std::string& f) {
            fichier = f;
            return true;
        };
        if (!fileWindowLoop(kFichierDADS, w)) {
            ExecuteWinDev("Ferme");
            return;
        }
        // Read before the import starts, because the mark is written into each company and person.
        c.monnaie = champ("TYPMONNAIE") == "1" ? "E" : "";
        importe = importeDADS(c, fichier);
    } else {
        importe = ImporteListe(c);
    }
    if (importe) {
        if (c.monnaie == "E") {
            etat.show("Patientez SVP - Conversion monétaire en cours...");
            etat.show("Conversion monétaire terminée...");
        } else {
            HFerme("");
            etat.show("Import terminé : montants enregistrés tels quels, sans conversion en euros.");
        }
        if (!c.refuses.empty())
            ExecuteWinDev("INFO," + MessageRefuses(c.refuses));
        if (!c.datesRefusees.empty()) {
            std::string noms;
            for (const std::string& n : c.datesRefusees)
                noms += (noms.empty() ? "" : ", ") + n;
            ExecuteWinDev("INFO,Dates illisibles laissées en blanc pour : " + noms);
        }
        ExecuteWinDev("INFO," + MessageFinImport(c));
    }
    // Reached after success and failure alike; the early returns above have either closed the
    // window or not opened it.
    ExecuteWinDev("Ferme");
}
