// The employee list path of ImportDADS: the assistant window reads the file,
// the rows become persons of the company named in the window.

#include "exchange/ImportDADS.h"
#include "exchange/ImportDADS_p.h"
#include "exchange/SaisieSiret.h"
#include "exchange/DossiersServeur.h"
#include "exchange/FileFieldBrowser.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/text/DateCalendaire.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Siret.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace import_dads {

namespace {

// 64 MiB, or 67,108,864 bytes. The limit goes to the reader in litListe, and a file reported as
// too large ends there with a message.
constexpr uint64_t kTailleMax = 64ULL * 1024 * 1024;
// Limits the preview table alone. The rows kept in the list are not cut, so a heading in column 25
// is still imported although the window does not show it.
constexpr int kColonnesTable = 20;

std::string champ(const char* nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// clang-format off
enum Colonne {
    // The values index Colonnes::numero, so kNbColonnes has to stay last: it is the size of that
    // array.
    CIVILITE, NOM, NOMJF, PRENOM, ADR1, ADR2, CP, VILLE, TEL, NAISSANCE, SITFAM, EMPLOI, ENTREE, CATEGORIE,
    DIRIGEANT, SALAIRE, COTISATION, EEO, kNbColonnes
};
// clang-format on

const std::map<std::string, Colonne>& nomsColonnes()
{
    // Keys must be written as AnalyseEntete leaves a heading: capitals, no accents, a straight
    // apostrophe. A key in any other form would not be found. Several spellings may lead to the
    // same column.
    static const std::map<std::string, Colonne> noms = {
        {"CIVILITE", CIVILITE},
        {"NOM", NOM},
        {"NOMJF", NOMJF},
        {"NOM DE JEUNE FILLE", NOMJF},
        {"PRENOM", PRENOM},
        {"ADR1", ADR1},
        {"ADRESSE1", ADR1},
        {"ADRESSE 1", ADR1},
        {"ADR2", ADR2},
        {"ADRESSE2", ADR2},
        {"ADRESSE 2", ADR2},
        {"CP", CP},
        {"CODE POSTAL", CP},
        {"VILLE", VILLE},
        {"TEL", TEL},
        {"TELEPHONE", TEL},
        {"DTENAISS", NAISSANCE},
        {"NAISSANCE", NAISSANCE},
        {"DATE DE NAISSANCE", NAISSANCE},
        {"SITFAM", SITFAM},
        {"SITUATION FAMILIALE", SITFAM},
        {"EMPLOI", EMPLOI},
        {"DTEENT", ENTREE},
        {"DATE ENTREE", ENTREE},
        {"DATE D'ENTREE", ENTREE},
        {"CATEGORIE", CATEGORIE},
        {"DIRIGEANT", DIRIGEANT},
        {"SALAIRE", SALAIRE},
        {"COTISATION", COTISATION},
        {"EEO", EEO},
    };
    return noms;
}

struct Colonnes {
    // Position of each column in the file, counted from 1; 0 means that the header does not have
    // it. The zero initialisation is what makes a column absent by default.
    int numero[kNbColonnes] = {};
};

// A list file, read whole; false after a message.
bool litListe(const std::string& nom, char separateur, dads::Liste& liste)
{
    std::string octets;
    switch (litFichierOrdinaire(nativePath(nom), kTailleMax, octets)) {
    case LectureFichier::Lu: break;
    case LectureFichier::TropGros: ExecuteWinDev("ERREUR,Fichier trop volumineux : " + nom); return false;
    case LectureFichier::PasUnFichier:
        ExecuteWinDev("ERREUR,Impossible d'ouvrir le fichier : " + nom + " : " + kPasUnFichier + ".");
        return false;
    default: ExecuteWinDev("ERREUR,Impossible d'ouvrir le fichier : " + nom); return false;
    }
    liste = dads::LitListe(octets, separateur);
    if (!liste.refus.empty()) {
        ExecuteWinDev("ERREUR,Le fichier " + nom + " n'est pas une liste de salariés lisible : " + liste.refus
                      + " ; aucun salarié n'en est importé.");
        return false;
    }
    // Tested after the refusal, whose reason is more precise. A header with no row under it
    // passes, and the import then writes the company without adding a person.
    if (liste.entete.empty()) {
        ExecuteWinDev("INFO,Le fichier ne contient aucune ligne d'en-tête : " + nom);
        return false;
    }
    return true;
}

std::string cellulePourTable(const std::string& cellule)
{
    // Works on a copy, so the imported cell keeps its text. A tab separates the cells in the
    // command of afficheListe: left inside a cell, it would push the following ones a column to
    // the right.
    std::string t = cellule;
    for (char& c : t)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return t;
}

void afficheListe(const dads::Liste& liste)
{
    std::string entete;
    for (const std::string& n : liste.entete)
        entete += (entete.empty() ? "" : ",") + n;
    AfficheChamp("EnteteCol", entete);
    // The old rows go first, since the file can be read several times while the window is open and
    // the rows would otherwise pile up.
    ExecuteWinDev("Table,Supprime,TABLELST,*");
    for (const auto& ligne : liste.lignes) {
        std::string texte;
        for (size_t i = 0; i < ligne.size() && i < static_cast<size_t>(kColonnesTable); ++i)
            texte += (i ? "\t" : "") + cellulePourTable(ligne[i]);
        ExecuteWinDev("Table,Ajoute,TABLELST=" + texte);
    }
}

// DD/MM/YYYY, DD/MM/YY or YYYYMMDD to YYYYMMDD; "" for a blank cell; false
// for any other form or an impossible date.
bool dateListe(const std::string& cellule, std::string& date)
{
    // Cleared before any test, so a refused cell leaves "" behind. ImporteLigneListe passes the
    // same variable for the birth and entry dates and relies on this not to carry the first into
    // the second.
    date.clear();
    const std::string t = NettoieChaine(cellule, 3);
    if (t.empty())
        return true;
    int j = 0, m = 0, a = 0;
    char fin = 0;
    // Digits alone, with no sign or blank. Together with the length checks this keeps std::stoi
    // from throwing on text typed in the file.
    const auto chiffres = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    // "19850312" gives 1985, 3, 12. Eight digits in day-first order are not recognised: "12031985"
    // reads as the year 1203 and is refused by the lower limit on years below.
    if (t.size() == 8 && chiffres(t)) {
        a = std::stoi(t.substr(0, 4));
        m = std::stoi(t.substr(4, 2));
        j = std::stoi(t.substr(6, 2));
    } else {
        const size_t p1 = t.find('/');
        const size_t p2 = p1 == std::string::npos ? p1 : t.find('/', p1 + 1);
        if (p2 == std::string::npos)
            return false;
        // The year part takes all that follows the second slash, so in "1/2/3/2020" it is
        // "3/2020", which the digit test refuses.
        const std::string sj = t.substr(0, p1), sm = t.substr(p1 + 1, p2 - p1 - 1), sa = t.substr(p2 + 1);
        if (!chiffres(sj) || !chiffres(sm) || !chiffres(sa) || sj.size() > 2 || sm.size() > 2
            || (sa.size() != 2 && sa.size() != 4))
            return false;
        j = std::stoi(sj);
        m = std::stoi(sm);
        a = std::stoi(sa);
        // Two-digit years turn at 30: "29" becomes 2029 and "30" becomes 1930, for birth and entry
        // dates alike. A four-digit "0085" is not widened and fails the 1800 limit.
        if (sa.size() == 2)
            a += a < 30 ? 2000 : 1900;
    }
    (void)fin;
    if (a < 1800 || !DateCalendaire(a, m, j))
        return false;
    char texte[32]; // room for any int, as the compiler counts
    // Zero padding gives a fixed width: "3/7/85" becomes "19850703".
    std::snprintf(texte, sizeof texte, "%04d%02d%02d", a, m, j);
    date = texte;
    return true;
}

// Maps the headings to positions. Unknown headings are ignored, and when two headings name the
// same column the later one wins.
Colonnes AnalyseEntete(Contexte& c, const std::vector<std::string>& entete)
{
    Colonnes col;
    c.colonneSalaire = c.colonneCotisation = c.colonneCategorie = false;
    for (size_t i = 0; i < entete.size(); ++i) {
        // The bytes are the UTF-8 form of the typographic apostrophe. Replacing it before the
        // lookup lets a heading typed in a word processor match "DATE D'ENTREE".
        std::string nom = RemplaceCaractere(entete[i], "\xE2\x80\x99", "'");
        nom = MajusculeSansAccent(NettoieChaine(nom, 3));
        const auto it = nomsColonnes().find(nom);
        if (it == nomsColonnes().end())
            continue;
        col.numero[it->second] = static_cast<int>(i + 1);
        c.colonneSalaire |= it->second == SALAIRE;
        c.colonneCotisation |= it->second == COTISATION;
        c.colonneCategorie |= it->second == CATEGORIE;
    }
    return col;
}

// Turns one row into the CLISOC buffer and hands it to FusionneSalarie. False means that the write
// failed and stops the whole import; a blank or refused row returns true, so the next rows are
// still read.
bool ImporteLigneListe(Contexte& c, const Colonnes& col, const std::vector<std::string>& cellules)
{
    const auto a = [&](Colonne k) { return col.numero[k] > 0; };
    // Gives "" both for a column missing from the header and for a row shorter than the header, so
    // callers need no bounds check.
    const auto v = [&](Colonne k) {
        const size_t n = static_cast<size_t>(col.numero[k]);
        return n > 0 && n <= cellules.size() ? cellules[n - 1] : std::string();
    };
    const auto premier = [](const std::string& t) { return CoupeCaracteres(NettoieChaine(t, 0), 1); };
    CLISOC.clear();
    if (a(CIVILITE))
        CLISOC.setText(clisoc::Sexe, premier(v(CIVILITE)));
    // A row with no usual name takes the birth name as its name. When both are given, the birth
    // name goes to its own field.
    if (!EstVide(v(NOM))) {
        CLISOC.setText(clisoc::NOM, NettoieChaine(v(NOM), 3));
        if (a(NOMJF))
            CLISOC.setText(clisoc::NomJeuneFille, NettoieChaine(v(NOMJF), 3));
    } else if (a(NOMJF)) {
        CLISOC.setText(clisoc::NOM, NettoieChaine(v(NOMJF), 3));
    }
    std::string prenom = NettoieChaine(v(PRENOM), 3);
    // Drops as many bytes as the first character occupies, not one: an accented letter takes two
    // in UTF-8. The remaining letters keep their case.
    if (!prenom.empty())
        prenom = Majuscule(CoupeCaracteres(prenom, 1)) + prenom.substr(CoupeCaracteres(prenom, 1).size());
    CLISOC.setText(clisoc::PRENOM, prenom);
    // A row of blank cells is no one; a row without a name, or with a name
    // that is no name, would make a person no one could find again.
    if (std::all_of(cellules.begin(), cellules.end(), [](const std::string& t) { return EstVide(t); }))
        return true;
    // Names the person from the buffer, so it must be called after the name and first name are
    // set. It returns true because a refused row is reported, not treated as a failure.
    const auto refuse = [&](const std::string& pourquoi) {
        const std::string designation = NettoieChaine(CLISOC.text(clisoc::NOM) + " " + CLISOC.text(clisoc::PRENOM), 3);
        c.refuses.push_back((designation.empty() ? "(sans nom)" : TexteVisible(designation)) + " : " + pourquoi);
        return true;
    };
    if (!NomLisible(v(NOM)) || !NomLisible(v(NOMJF)) || !NomLisible(v(PRENOM)))
        return refuse("nom illisible");
    if (EstVide(CLISOC.text(clisoc::NOM)))
        return refuse("aucun nom");
    CLISOC.setText(clisoc::Adresse1, NettoieChaine(v(ADR1), 3));
    CLISOC.setText(clisoc::Adresse2, NettoieChaine(v(ADR2), 3));
    CLISOC.setText(clisoc::CodePostal, NettoieChaine(v(CP), 3));
    CLISOC.setText(clisoc::Ville, NettoieChaine(v(VILLE), 3));
    CLISOC.setText(clisoc::Telephone, NettoieChaine(v(TEL), 3));
    double salaire = 0;
    if (a(SALAIRE)) {
        const std::string refus = LitSalaire(v(SALAIRE), salaire);
        if (!refus.empty())
            return refuse(refus);
    }
    // Both dates are read even when the first fails, as &= does not short-circuit. An unreadable
    // date does not refuse the person: the field is left blank and the name is noted once, even if
    // both dates are bad.
    bool datesLues = true;
    std::string date;
    datesLues &= dateListe(v(NAISSANCE), date);
    CLISOC.setText(clisoc::DateNaiss, date);
    datesLues &= dateListe(v(ENTREE), date);
    CLISOC.setText(clisoc::DateEntreprise, date);
    if (!datesLues)
        c.datesRefusees.push_back(NettoieChaine(CLISOC.text(clisoc::NOM) + " " + CLISOC.text(clisoc::PRENOM), 3));
    // The default "C" stands for a missing column, not for a blank cell in a column that exists.
    CLISOC.setText(clisoc::SituationFamille, a(SITFAM) ? premier(v(SITFAM)) : "C");
    CLISOC.setInteger(clisoc::AgeRetraitePrevu, 65);
    // Must come before TauxComplementaires, which picks the company's rates by the category set
    // here. Code "3" is used when the file has no such column.
    CategorieDepuisCode(a(CATEGORIE) ? v(CATEGORIE) : "3");
    // Only a capital "O" gives "1"; a blank cell, any other text or a missing column gives "2".
    CLISOC.setText(clisoc::Dirigeant, a(DIRIGEANT) && NettoieChaine(v(DIRIGEANT), 3) == "O" ? "1" : "2");
    if (a(SALAIRE))
        FixeSalaire(CLISOC, salaire);
    if (a(COTISATION))
        CLISOC.setInteger(clisoc::AnneesAnterieures, static_cast<int16_t>(ChaineEnEntier(NettoieChaine(v(COTISATION), 3))),
                          clisoc::NbCotisee);
    TauxComplementaires();
    return FusionneSalarie(c);
}

// The server index row of that SIRET for the signed-in adviser: 1 its code
// taken, 0 none, -1 held by another station.
int societeServeur(const std::string& siret, std::string& code)
{
    // A row held by another station sets -1 but the search goes on, and a later free row of the
    // same SIRET replaces it with 1. So -1 comes back only when no usable row was found.
    int resultat = 0;
    // Paired with the call at the end of the function. The loop leaves by break rather than return
    // so that the switch back is always reached.
    BasculeServeur(true);
    HCreationSiInexistant("DOSENT");
    const std::string conseiller = CompleteChaine(NumeroUtilisateur, 2);
    for (HLitRecherche("DOSENT", "CODSOC", conseiller); !HEnDehors() && DOSENT.text(dosent::NUMCOMMER) == NettoieChaine(conseiller, 2);
         HLitSuivant("DOSENT", "CODSOC")) {
        if (!MemeSiret(DOSENT.text(dosent::SIRET), siret) || DOSENT.integer(dosent::ARCHIVE) == 1)
            continue;
        const std::string poste = NettoieChaine(DOSENT.text(dosent::POSTE), 3);
        if (!poste.empty() && poste != NettoieChaine(IdentPoste, 3)) {
            resultat = -1;
            continue;
        }
        code = DOSENT.keyText(1);
        resultat = 1;
        break;
    }
    BasculeServeur(false);
    return resultat;
}

// The company of the list: its code in `code` ("" for a new company), its
// name and SIRET; false when nothing is to be imported.
bool ChoisitSocieteListe(std::string& nom, std::string& siret, std::string& code)
{
    // The window is opened only when neither name nor SIRET was given; otherwise the SIRET
    // received is checked here without it.
    const bool fenetre = nom.empty() && siret.empty();
    if (fenetre) {
        ExecuteWinDev("Ouvre,DADSSOC");
        PositionneFenetre();
        SaisieSiretVerifie("SIRET");
        if (ReponseWinDev == "ESC") {
            ExecuteWinDev("Ferme");
            return false;
        }
        nom = CoupeCaracteres(champ("NOM"), 30);
        siret = CoupeCaracteres(champ("SIRET"), 20);
        ExecuteWinDev("Ferme");
    } else if (const std::string refus = RefusSiretFiche(siret); !refus.empty()) {
        ExecuteWinDev("ERREUR," + refus);
        return false;
    }
    code = SocieteDuSiret(siret);
    // The server is asked only when no local company matches, in network mode, with a SIRET to
    // look for. Otherwise `code` is returned as it is, and an empty one makes ImporteListe create
    // a company.
    if (!code.empty() || ModeReseau != 1 || NettoieChaine(siret, 3).empty() || !TesteDossierReseau(false))
        return true;
    std::string serveur;
    const int r = societeServeur(siret, serveur);
    if (r < 0) {
        ExecuteWinDev("INFO,L'entreprise " + nom + " est utilisée sur un autre poste : import annulé.");
        return false;
    }
    if (r == 0)
        return true;
    if (ImporteDossierServeur(serveur) != 0) {
        ExecuteWinDev("INFO,L'entreprise " + nom + " n'a pas pu être reprise du serveur : import annulé.");
        return false;
    }
    // Reads the company back after the transfer. The key is compared as well, so a search that
    // stopped on another row does not pass for success.
    HLitRecherche("SOCIETE", "CODSOC", serveur);
    if (HEnDehors() || SOCIETE.keyText(1) != serveur) {
        ExecuteWinDev("INFO,L'entreprise " + nom + " n'a pas pu être reprise du serveur : import annulé.");
        return false;
    }
    code = serveur;
    return true;
}

} // namespace

bool ImporteListe(Contexte& c)
{
    const FileField fichierListe{"FICHIER", "Choisir la liste des salariés", "Listes (*.csv *.CSV *.txt *.TXT);;Tous les fichiers (*)", "LISTESALARIES", "Fichier de la liste introuvable", false, {}, {}, {}};
    dads::Liste liste;
    // « Lire » shows the list read; « Valider » reads it and goes on.
    FileWindow w;
    w.answers = {"LIR", "TF0"};
    // Returning false keeps the window open. That is the case after a refused file and after
    // "LIR", which only shows the rows; "TF0" reads the file again and ends the loop.
    w.take = [&](const std::string& reponse, const std::string& fichier) {
        const std::string s = NettoieChaine(champ("SEPARATEUR"), 3);
        const char separateur = s == "2" ? ',' : s == "3" ? '\t'
                                                          : ';';
        if (!litListe(fichier, separateur, liste))
            return false;
        afficheListe(liste);
        return reponse == "TF0";
    };
    if (!fileWindowLoop(fichierListe, w))
        return false;
    c.monnaie = champ("TYPMONNAIE") == "1" ? "E" : "";
    champ("INT_PERS");
    std::string nom = CoupeCaracteres(NettoieChaine(champ("sai_nom"), 3), 30);
    std::string siret = CoupeCaracteres(NettoieChaine(champ("sai_siret"), 3), 20);
    std::string code;
    // Settled before the unit of work opens, so its questions and the fetch from the server are
    // over when the writes begin.
    if (!ChoisitSocieteListe(nom, siret, code))
        return false;
    const Colonnes col = AnalyseEntete(c, liste.entete);

    // A write or read the engine could not do is said once, in the import's
    // closing message.
    const EchecsEcritureHF echecs;
    TransactionHF unite;
    if (!code.empty()) {
        HLitRecherche("SOCIETE", "CODSOC", code);
        // The current company must be set before RetientEffectifsSaisis, and both must precede the
        // first person written: the hand-typed part of the headcounts could not be told apart
        // afterwards.
        CodeSocieteCourante = code;
        RetientEffectifsSaisis(c.effectifs);
        SOCIETE.setText(societe::NOMSOCIETE, nom);
        c.nouvelleSociete = false;
    } else if (NouvelleSociete(c, nom)) {
        SOCIETE.setText(societe::SIRET, siret);
    } else {
        c.arret = true;
    }
    c.societeEnCours = !c.arret;
    for (size_t r = 0; r < liste.lignes.size() && !c.arret; ++r) {
        AfficheChamp("sai_jauge", std::to_string(r + 1));
        ExecuteWinDev("Execute,avjauge.clic");
        AfficheChamp("NBTRAITE", std::to_string(r + 2));
        ExecuteWinDev("Execute,NBTRAITE.ENTREE");
        if (!ImporteLigneListe(c, col, liste.lignes[r]))
            c.arret = true;
    }
    // The company comes after its persons because its headcounts are counted from them.
    if (!c.arret && !AJOUTE_SOCIETE(c))
        c.arret = true;
    // After a stop, valide() is not even called. Either way the unit is undone as a whole, so rows
    // already written do not remain.
    if (c.arret || !unite.valide()) {
        unite.annule();
        ExecuteWinDev("ERREUR,L'import de la liste est annulé : aucune donnée n'a été enregistrée."
                      + (echecs.premier() ? " " + echecs.premier()->message : std::string()));
        return false;
    }
    // True means that the unit was validated, not that someone was imported: every row may have
    // been blank or refused, the latter being listed in c.refuses.
    return true;
}

} // namespace import_dads
