/*
 * Lets the user choose a deposit folder and tick companies in a window, then writes one
 * Windows-1252 text file of "key;value" lines for each ticked company. ExporteQuillane runs the
 * window, saves the folder in the parameter file and the ticks in the SOCIETE table, then calls
 * EcritFichiersQuillane, which takes no argument and reads both back from there: the saves must
 * come first. The record buffers of SOCIETE, CLISOC and CCN are shared state that each search or
 * move overwrites, so the order of the searches matters. NumeroDossier puts the SOCIETE record of
 * its caller back before it returns.
 */
#include "exchange/EchangeDossier.h"

#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Horloge.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The numbered associate keys stop at 9; later associates get no lines but still count in the
// category totals.
constexpr int kAssociesMax = 9;

std::string fichierParam()
{
    return CheminParamDTA.empty() ? std::string("..\\FIC01\\PARAM.DTA") : CheminParamDTA;
}

// Index 1 holds the deposit folder. The whole list is returned so that a save can write the other
// entries back unchanged.
TTableParam listeDepot()
{
    TTableParam table;
    VideTableParam(table);
    LitListeIni(fichierParam(), "DEPOTQUILLANE", table, "COMPOSANTS");
    return table;
}

// Why the deposit folder cannot take the files; empty when it can.
std::string refusDepot(const std::string& dossier)
{
    if (EstVide(dossier))
        return "ERREUR,Indiquez le dossier de dépôt : aucune entreprise n'a été exportée.";
    if (dossier.find(',') != std::string::npos)
        return "ERREUR,Le nom du dossier de dépôt ne peut pas contenir de virgule : " + dossier;
    // With an error code, is_directory returns false instead of throwing, so a folder that cannot
    // be reached is reported like a missing one.
    std::error_code ec;
    if (!fs::is_directory(nativePath(dossier), ec))
        return "ERREUR,Le dossier de dépôt " + dossier + " n'existe pas : aucune entreprise n'a été exportée.";
    return {};
}

// The 2 + 6 = 8 character company key, read from the SOCIETE buffer: the caller must have placed
// that buffer on the right company first.
std::string codeSociete()
{
    return CompleteChaine(SOCIETE.text(societe::NUMCOMMER), 2) + CompleteChaine(SOCIETE.text(societe::NUMSOC), 6);
}

// The file name part made from the company name, upper-cased once its
// lower-case letters lost their accents: accented capitals and the apostrophe
// stay; a character that a file name cannot hold (a separator, ":", "*", "?",
// a quote, "<", ">", "|" or a control character) becomes "_".
std::string nomDeFichier(const std::string& nom)
{
    std::string sortie;
    for (const char c : MajusculeSansAccent(NettoieChaine(nom, 3))) {
        // Where char is signed, an accented byte is negative and would pass for a control
        // character (below 0x20) without this cast.
        const auto u = static_cast<unsigned char>(c);
        const bool interdit = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        sortie += interdit ? '_' : c;
    }
    return sortie;
}

// One line "key;value" when the value holds something besides blanks.
void EcritCleValeur(std::string& fichier, const std::string& cle, const std::string& valeur)
{
    // Blanks are dropped for this test only; a value that passes is written with its own blanks.
    if (SupprimeEspaces(valeur).empty())
        return;
    fichier += Utf8VersCp1252(cle + ";" + valeur) + "\r\n";
}

// Turns a fraction into a percentage with three decimals: 0.3333 gives "33.330".
std::string partEnPourcent(double part)
{
    char texte[48];
    std::snprintf(texte, sizeof texte, "%.3f", part * 100);
    return texte;
}

// The identity file of the company in the SOCIETE buffer.
std::string identite(const std::string& numero)
{
    using namespace societe;
    std::string f;
    EcritCleValeur(f, "NUMDOSSIER", numero);
    EcritCleValeur(f, "DATESITUATION", SOCIETE.text(DATESIT));
    EcritCleValeur(f, "SIGLE", SOCIETE.text(SIGLE));
    EcritCleValeur(f, "FORMEJUR", SOCIETE.text(NUMFORME));
    EcritCleValeur(f, "ADR1", SOCIETE.text(ADR1));
    EcritCleValeur(f, "ADR2", SOCIETE.text(ADR2));
    EcritCleValeur(f, "CODEPTT", SOCIETE.text(CODPTT));
    EcritCleValeur(f, "VILLE", SOCIETE.text(VILLE));
    EcritCleValeur(f, "SIRET", SOCIETE.text(societe::SIRET));
    EcritCleValeur(f, "NAF", SOCIETE.text(APE));
    EcritCleValeur(f, "TELPROF", SOCIETE.text(TELEPHONE));
    EcritCleValeur(f, "FAXPROF", SOCIETE.text(TELECOPIE));
    // A blank line leaves a gap in the numbering: when the second is blank, OBJ1 is followed by
    // OBJ3.
    for (int i = 1; i <= 5; ++i)
        EcritCleValeur(f, "OBJ" + std::to_string(i), SOCIETE.text(OBJET, i));
    const std::string convention = SOCIETE.text(CODCCN);
    if (!EstVide(convention)) {
        HLitRecherche("CCN", "CCN", convention);
        // The search can stop on another code, so the label is taken only when the code read is
        // the one asked for.
        if (!HEnDehors() && CCN.text(ccn::CCN) == convention)
            EcritCleValeur(f, "CONVCOL", CCN.text(ccn::LIBLONG));
    }
    // Rounded to a whole amount. A capital of zero is still written, as "CAPSOC;0", because "0" is
    // not blank.
    EcritCleValeur(f, "CAPSOC", std::to_string(std::llround(SOCIETE.real(CAPITAL))));

    const std::string code = codeSociete();
    const std::string societe = NettoieChaine(code, 2);
    int associes = 0;
    int cadres = 0, article36 = 0, nonCadres = 0;
    // Rows of one company follow each other in CODSOC order, so the walk ends at the first row of
    // another company. Both codes go through the same NettoieChaine mode before they are compared.
    for (HLitRecherche("CLISOC", "CODSOC", code);
         !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        const double part = CLISOC.real(clisoc::PartCapital);
        // The sign is tested on the rounded percentage: a share of zero passes, and so does -0.004
        // (-0.4 rounds to 0), while -0.01 gives -1 and is left out.
        if (associes < kAssociesMax && CLISOC.text(clisoc::Associe) == "O" && std::llround(part * 100) >= 0) {
            // The number grows only for an associate that is kept, so the keys run from 1 without
            // a gap.
            const std::string n = std::to_string(++associes);
            EcritCleValeur(f, "CIVILASSOCIE" + n, CLISOC.text(clisoc::Sexe));
            EcritCleValeur(f, "NOMASSOCIE" + n, NettoieChaine(CLISOC.text(clisoc::NOM), 3));
            EcritCleValeur(f, "PRENOMASSOCIE" + n, NettoieChaine(CLISOC.text(clisoc::PRENOM), 3));
            EcritCleValeur(f, "PARTASSOCIE" + n, partEnPourcent(part));
        }
        // Counted for each person of the company, associate or not. A category other than "1", "2"
        // or "3" enters no total.
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        cadres += categorie == "1";
        article36 += categorie == "2";
        nonCadres += categorie == "3";
    }
    EcritCleValeur(f, "NCADRE", std::to_string(cadres));
    EcritCleValeur(f, "NART36", std::to_string(article36));
    EcritCleValeur(f, "NNCADRE", std::to_string(nonCadres));
    return f;
}

// Written beside the target, then put in its place: no half-written file.
bool ecritFichier(const fs::path& cible, const std::string& octets)
{
    const fs::path temporaire = fs::path(cible.string() + ".tmp");
    bool ecrit = false;
    {
        // The inner block closes the stream before the rename. Binary mode keeps the CR LF pairs
        // as they are; text mode on Windows would add a second CR.
        std::ofstream f(temporaire, std::ios::binary | std::ios::trunc);
        // The flush brings an error on data still held in memory into the result, before the
        // target is replaced.
        ecrit = f && f.write(octets.data(), static_cast<std::streamsize>(octets.size())) && f.flush();
    }
    std::error_code ec;
    if (ecrit) {
        // The rename replaces a target left by an earlier export.
        fs::rename(temporaire, cible, ec);
        ecrit = !ec;
    }
    if (!ecrit)
        fs::remove(temporaire, ec);
    return ecrit;
}

} // namespace

// Returns the company's file number, made and saved at first need: a time stamp of 4+2+2+2+2+2+3 =
// 17 digits followed by the 8-character company key. The result is empty when the code is blank,
// the company is not found or the new number could not be saved.
std::string NumeroDossier(const std::string& code)
{
    const std::string cle = Gauche(code, 8);
    if (EstVide(cle))
        return {};
    // Kept before the search, which overwrites the buffer; it may hold changes the caller has not
    // saved yet.
    const std::vector<uint8_t> garde = SOCIETE.save();
    std::string numero;
    HLitRecherche("SOCIETE", "CODSOC", cle);
    // The rfind from position 0 is a "starts with" test: a search that stopped on another company
    // leaves the number empty.
    if (!HEnDehors() && SOCIETE.keyText(1).rfind(cle, 0) == 0) {
        numero = SOCIETE.text(societe::NUMDOSSIER);
        if (SupprimeEspaces(numero).empty()) {
            const ClockReading t = currentClock().now();
            char horodate[32];
            std::snprintf(horodate, sizeof horodate, "%04d%02d%02d%02d%02d%02d%03d", t.annee, t.mois, t.jour, t.heure,
                          t.minute, t.seconde, t.milliseconde);
            numero = std::string(horodate).substr(0, 17) + codeSociete();
            SOCIETE.setText(societe::NUMDOSSIER, numero);
            HModifie("SOCIETE");
            // A number that was not stored is dropped, since the next export would make a
            // different one. A write skipped as read-only counts as a failure here.
            if (hfLastWriteStatus() != HFWriteStatus::Done)
                numero.clear();
        }
    }
    // Copied now because the restore below replaces the record they come from.
    const std::string numeroLu = numero;
    const std::string codeLu = SOCIETE.keyText(1);
    SOCIETE.restore(garde);
    const std::string codeGarde = SOCIETE.keyText(1);
    // The search brings the table back to the caller's record but reloads the buffer from the
    // table, hence the second restore, which puts the caller's unsaved values back.
    HLitRecherche("SOCIETE", "CODSOC", codeGarde);
    SOCIETE.restore(garde);
    // A kept copy of that same company takes the number, so that writing it
    // back later does not lose it.
    if (!numeroLu.empty() && codeGarde == codeLu)
        SOCIETE.setText(societe::NUMDOSSIER, numeroLu);
    return numero;
}

// Returns the number of files written, 0 when the folder is refused. A company that fails is
// reported and the next ones are still tried.
int EcritFichiersQuillane()
{
    const std::string dossier = NettoieChaine(listeDepot()[1], 3);
    if (const std::string refus = refusDepot(dossier); !refus.empty()) {
        ExecuteWinDev(refus);
        return 0;
    }
    const fs::path depot = nativePath(dossier);

    // The codes are gathered before any export: NumeroDossier and the searches below move the
    // position in SOCIETE and would upset a walk still under way.
    std::vector<std::string> codes;
    for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC"))
        if (SOCIETE.text(societe::EXPORTQUILLANE) == "1")
            codes.push_back(SOCIETE.keyText(1));

    int ecrits = 0;
    for (const std::string& code : codes) {
        const std::string numero = NumeroDossier(code);
        // NumeroDossier has put the former record back, so the company is searched again: identite
        // and the file name read it from the SOCIETE buffer.
        HLitRecherche("SOCIETE", "CODSOC", code);
        if (HEnDehors() || SOCIETE.keyText(1) != code || numero.empty()) {
            ExecuteWinDev("ERREUR,L'entreprise " + NettoieChaine(code, 3) + " n'a pas pu être exportée.");
            continue;
        }
        const std::string nom = "INTERSOC " + nomDeFichier(SOCIETE.text(societe::NOMSOCIETE)) + " " + NettoieChaine(numero, 3) + ".VEK";
        const fs::path cible = depot / nom;
        // The number does not go through nomDeFichier, so a separator in it would change the
        // folder of the target. These tests come first: identite and the write run only when they
        // pass.
        if (cible.parent_path() != depot || cible.filename() != nom || !ecritFichier(cible, identite(numero))) {
            ExecuteWinDev("ERREUR,Le fichier " + cible.string() + " n'a pas pu être créé.");
            continue;
        }
        ++ecrits;
    }
    return ecrits;
}

// Runs the window until the user gives up, an export is done or the ticks cannot be saved. A
// refused folder or a failed save of the folder leaves it open for another try.
void ExporteQuillane()
{
    ExecuteWinDev("OUVRE,EXPQUILLANE.WDW");
    TTableParam reglage = listeDepot();
    AfficheChamp("REPDEPOT", reglage[1]);
    ExecuteWinDev("LISTE,SUPPRIME,TABLESOC,*");
    // Counts the rows added; the ticks are read back later by row number, from 1 to this count.
    int lignes = 0;
    for (HLitPremier("SOCIETE", "NOMSOCIETE"); !HEnDehors(); HLitSuivant("SOCIETE", "NOMSOCIETE")) {
        // Each row carries the company key in its last column, so a tick finds its company again
        // whatever the display order.
        ExecuteWinDev("LISTE,AJOUTE,TABLESOC," + MajusculeSansAccent(NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 3))
                      + "\t \t \t" + SOCIETE.text(societe::EXPORTQUILLANE) + "\t" + SOCIETE.keyText(1));
        ++lignes;
    }

    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE");
        // No answer (no window runtime): the window closes.
        const std::string reponse = ReponseWinDev.empty() ? std::string("ESC") : Gauche(ReponseWinDev, 3);
        if (reponse == "ESC")
            break;
        // Only TF0 starts the export; an answer other than ESC and TF0 goes back to the input.
        if (reponse != "TF0")
            continue;
        std::string dossier;
        RecupereChamp("REPDEPOT", 0, dossier);
        dossier = NettoieChaine(dossier, 3);
        // Checked before anything is saved, although EcritFichiersQuillane tests the folder again.
        if (const std::string refus = refusDepot(dossier); !refus.empty()) {
            ExecuteWinDev(refus);
            continue;
        }
        // Read again just before the save, so that the other entries keep what the parameter file
        // holds now.
        reglage = listeDepot();
        reglage[1] = dossier;
        if (!EcritListeIni(fichierParam(), "DEPOTQUILLANE", reglage, "COMPOSANTS")) {
            ExecuteWinDev("ERREUR,Le dossier de dépôt n'a pas pu être enregistré : aucune entreprise n'a été exportée.");
            continue;
        }

        // The ticks land together.
        TransactionHF unite;
        bool ecrit = true;
        for (int n = 1; n <= lignes && ecrit; ++n) {
            std::string code, coche;
            RecupereChamp("CODSOC," + std::to_string(n), 0, code);
            RecupereChamp("EXPORT," + std::to_string(n), 0, coche);
            code = Gauche(code, 8);
            HLitRecherche("SOCIETE", "CODSOC", code);
            // A row is passed over when its company is not found or its tick has not changed,
            // which spares a write.
            if (HEnDehors() || SOCIETE.keyText(1) != code || SOCIETE.text(societe::EXPORTQUILLANE) == Gauche(coche, 1))
                continue;
            SOCIETE.setText(societe::EXPORTQUILLANE, Gauche(coche, 1));
            HModifie("SOCIETE");
            // A write skipped as read-only does not stop the export, which then goes by the ticks
            // already in the table. Any other result than Done ends the loop.
            ecrit = hfLastWriteStatus() == HFWriteStatus::Done || hfLastWriteStatus() == HFWriteStatus::SkippedReadOnly;
        }
        // The transaction is validated only when no write failed, and before the export, which
        // reads the ticks from the table.
        if (!ecrit || !unite.valide()) {
            ExecuteWinDev("ERREUR,Les entreprises cochées n'ont pas pu être enregistrées : aucune entreprise n'a été exportée.");
            break;
        }

        const int ecrits = EcritFichiersQuillane();
        if (ecrits == 0)
            ExecuteWinDev("INFO,Aucune entreprise exportée.");
        else if (ecrits == 1)
            ExecuteWinDev("INFO,1 entreprise exportée.");
        else
            ExecuteWinDev("INFO," + std::to_string(ecrits) + " entreprises exportées.");
        break;
    }
    ExecuteWinDev("FERME");
}
