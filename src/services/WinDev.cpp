#include "services/WinDev.h"

#include "platform/text/Encodage.h"
#include "platform/windows/WindowRuntime.h"
#include "services/Conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

std::string ReponseWinDev;
std::string TexteRetourWinDev;
std::string ChampCourantWinDev;
int32_t ValeurRetourWinDev = 0;
double ValeurReelleWinDev = 0;
std::string TexteLongWinDev;
bool ModuleWinDevDemarre = false;
uint64_t CommandesWinDev = 0;

namespace {
// The status line holds a text: the last "MESSAGE," command had one.
bool texteEtatAffiche = false;
} // namespace

namespace {

// The first `n` bytes of the text are ASCII.
bool teteAscii(std::string_view texte, size_t n)
{
    return texte.size() >= n
        && std::all_of(texte.begin(), texte.begin() + static_cast<std::ptrdiff_t>(n),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text without its accents, upper-cased, starts with `debut` (upper-case
// ASCII). Upper-casing keeps every byte's place and turns an ASCII byte into
// an ASCII byte and any other into another: when the first bytes are ASCII,
// it is decided on them alone. Commands are else compared as
// CommenceParAscii does, for the same reason.
bool commenceParSansAccent(std::string_view texte, std::string_view debut)
{
    if (teteAscii(texte, debut.size()))
        return CommenceParAscii(texte, debut);
    return MajusculeSansAccent(texte).rfind(debut, 0) == 0;
}

// An answer field: up to the first NUL, the first carriage return or its width.
std::string champReponse(const std::string& brut, size_t largeur)
{
    const size_t fin = brut.find_first_of(std::string("\0\r", 2));
    return CoupeCaracteres(std::string_view(brut).substr(0, fin == std::string::npos ? brut.size() : fin), largeur);
}

// The runtime, started on the first command.
WindowRuntime& runtimeDemarre()
{
    WindowRuntime& runtime = windowRuntime();
    if (!ModuleWinDevDemarre) {
        runtime.start();
        ModuleWinDevDemarre = true;
    }
    return runtime;
}

// The answer variables after a command; ReponseWinDev only changes after an
// entry wait.
void retiensReponse(const RuntimeAnswer& reponse, bool saisie)
{
    ++CommandesWinDev;
    if (saisie)
        ReponseWinDev = champReponse(reponse.reponse, 3);
    ChampCourantWinDev = champReponse(reponse.champCourant, 10);
    TexteRetourWinDev = champReponse(reponse.texte, 206);
    ValeurRetourWinDev = reponse.valeur;
    ValeurReelleWinDev = reponse.valeurReelle;
    const size_t nul = reponse.texte.find('\0');
    TexteLongWinDev = nul == std::string::npos ? reponse.texte : reponse.texte.substr(0, nul);
}

// The name part of a blank-padded word, without its blanks.
std::string_view sansBlancs(std::string_view mot)
{
    while (!mot.empty() && mot.front() == ' ')
        mot.remove_prefix(1);
    while (!mot.empty() && mot.back() == ' ')
        mot.remove_suffix(1);
    return mot;
}

bool memeMotAscii(std::string_view mot, std::string_view majuscules)
{
    return mot.size() == majuscules.size() && CommenceParAscii(mot, majuscules);
}

} // namespace

std::string ReecritCommandeWinDev(std::string commande)
{
    if (CommenceParAscii(commande, "ECRAN,SAISIE"))
        commande = "ECRAN,SAISIE";

    // The procedure-call forms are commands whose verb is EXECUTE; a value
    // that merely holds the word (a company name) is shown, not called.
    const bool appel = commenceParSansAccent(commande, "EXECUTE");
    if (!appel) {
        for (char& c : commande)
            if (c == '"')
                c = '\'';
        return commande;
    }

    if (CommenceParAscii(commande, "EXECUTER"))
        return commande;
    if (CommenceParAscii(commande, "EXECUTE(")) {
        commande.replace(2, 1, "\xC3\xA9"); // é
        return commande;
    }
    if (CommenceParAscii(commande, "EXECUTE") && commande.find('.') == std::string::npos) {
        // Lower-casing keeps byte positions and turns ASCII bytes into ASCII
        // bytes only, so the ASCII word sought is found at the same place in
        // the command lower-cased as ASCII: a position found there is the
        // command's.
        std::string minuscule = commande;
        for (char& c : minuscule)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        const size_t p = minuscule.find("execute,");
        std::string nom = p == std::string::npos ? commande.substr(7) : commande.substr(p + 8);
        std::string sansBlancs;
        for (char c : nom)
            if (c != ' ')
                sansBlancs += c;
        return "ex\xC3\xA9"
               "cute(\""
            + sansBlancs + "\")";
    }
    return commande;
}

namespace {

// A text a person reads in a box: the error line, an information, a
// question. It reaches the runtime whole; the box cuts it into lines.
bool messageDeBoite(std::string_view commande)
{
    return CommenceParAscii(commande, "ERREUR,") || CommenceParAscii(commande, "INFO,")
        || CommenceParAscii(commande, "OUINON,");
}

} // namespace

void ExecuteWinDev(std::string commande)
{
    if (commande.size() > 255 && !messageDeBoite(commande))
        commande = CoupeCaracteres(commande, 255);

    if (CommenceParAscii(commande, "FERME"))
        ExecuteWinDev("EXECUTE(\"FermeFen\")");

    if (CommenceParAscii(commande, "OUVRE")) {
        std::string nom = MajusculeAscii(FinChaine(commande, 7));
        if (const size_t p = nom.find(".WDW"); p != std::string::npos)
            nom.resize(p);
        ExecuteWinDev("EXECUTE(\"OUVREFEN\",\"" + nom + "\")");
    }

    const bool saisie = CommenceParAscii(commande, "ECRAN,SAISIE");
    if (CommenceParAscii(commande, "MESSAGE,"))
        texteEtatAffiche = commande.size() > 8;
    const std::string envoyee = ReecritCommandeWinDev(std::move(commande));
    WindowRuntime& runtime = runtimeDemarre();
    retiensReponse(runtime.execute(envoyee), saisie);
}

void QuestionQuiGarde(const std::string& texte, std::string_view verbe)
{
    const std::string envoyee = ReecritCommandeWinDev(std::string(verbe) + "," + texte);
    WindowRuntime& runtime = runtimeDemarre();
    retiensReponse(runtime.askKeeping(envoyee), false);
}

namespace {

// Hands the runtime the row command `commande` (cut and rewritten as
// ExecuteWinDev sends it), its table and its line (views of it).
void ajouteLigne(const std::string& commande, std::string_view table, std::string_view ligne)
{
    WindowRuntime& runtime = runtimeDemarre();
    retiensReponse(runtime.addTableRow(commande, table, ligne), false);
}

constexpr std::string_view kVerbes = "Table,Ajoute,";

// As ReecritCommandeWinDev sends a command that is no procedure call.
void sansGuillemets(std::string& commande)
{
    for (char& c : commande)
        if (c == '"')
            c = '\'';
}

} // namespace

void AjouteLigneTableWinDev(const std::string& texte)
{
    std::string commande = CoupeCaracteres(texte, 255);
    // "<TABLE>,<AJOUTE>,<table>=<line>", the verbs in any case, blanks
    // around the second one and the name; anything else as a command.
    const size_t virgule = commande.find(',');
    const size_t seconde = virgule == std::string::npos ? virgule : commande.find(',', virgule + 1);
    const size_t egal = seconde == std::string::npos ? seconde : commande.find('=', seconde + 1);
    const std::string_view vue(commande);
    if (egal == std::string::npos || !memeMotAscii(vue.substr(0, virgule), "TABLE")
        || !memeMotAscii(sansBlancs(vue.substr(virgule + 1, seconde - virgule - 1)), "AJOUTE")) {
        ExecuteWinDev(std::move(commande));
        return;
    }
    sansGuillemets(commande);
    const std::string_view table = sansBlancs(std::string_view(commande).substr(seconde + 1, egal - seconde - 1));
    ajouteLigne(commande, table, std::string_view(commande).substr(egal + 1));
}

void AjouteLigneTableWinDev(std::string_view table, std::string_view ligne)
{
    std::string commande;
    commande.reserve(kVerbes.size() + table.size() + 1 + ligne.size());
    commande.append(kVerbes).append(table).append(1, '=').append(ligne);
    commande = CoupeCaracteres(commande, 255);
    const size_t egal = kVerbes.size() + table.size();
    // A name that the cut reaches: the command as the gateway takes it.
    if (commande.size() <= egal || table.find_first_of(",=\"") != std::string_view::npos) {
        AjouteLigneTableWinDev(commande);
        return;
    }
    sansGuillemets(commande);
    const std::string_view vue(commande);
    ajouteLigne(commande, sansBlancs(vue.substr(kVerbes.size(), table.size())), vue.substr(egal + 1));
}

void TermineWinDev()
{
    if (!ModuleWinDevDemarre)
        return;
    windowRuntime().stop();
    ModuleWinDevDemarre = false;
    texteEtatAffiche = false;
}

void Neutre(const std::string&)
{
}

StatusTextScope::~StatusTextScope()
{
    if (texteEtatAffiche && std::uncaught_exceptions() == 0)
        ExecuteWinDev("MESSAGE,");
}

void StatusTextScope::show(const std::string& texte)
{
    ExecuteWinDev("MESSAGE," + texte);
}

void FonctionNonDisponible(const std::string& fonction)
{
    ExecuteWinDev("INFO,Cette fonction n'est pas encore disponible : " + fonction + ".");
}

std::string EntierEnChaineCourte(int32_t valeur, int largeur)
{
    char tampon[300];
    std::snprintf(tampon, sizeof tampon, "%*d", largeur, valeur);
    return CoupeCaracteres(tampon, 255);
}

std::string ReelEnChaineCourte(int largeur, int decimales, double valeur)
{
    // The decimal point stays "." whatever the process locale.
    std::string texte = ReelEnChaine(0, std::max(decimales, 0), valeur);
    if (static_cast<int>(texte.size()) < largeur)
        texte.insert(0, static_cast<size_t>(largeur) - texte.size(), ' ');
    return CoupeCaracteres(texte, 255);
}

std::string MontantSaisi(int largeur, double valeur)
{
    const double centimes = std::round(valeur * 100);
    return ReelEnChaineCourte(largeur, std::fmod(centimes, 100) != 0 ? 2 : 0, valeur);
}
