/*
 * Turns the reference text files into rows of numbered field values, and stops at the first fault
 * with a French message that names the file and usually the line. litFichierTexte loads and
 * screens the lines; a reader then finds its columns in the header, checks each data line and
 * builds rows, which reach the caller's list once the whole file has passed. LitDonneesReference
 * goes through the source list, and LitSourceReference picks the reader by the form of the file.
 * LitTableDonnees serves several tables by following a schema, while LitTableGenerationnelle fills
 * a survivors table instead of rows.
 */
#include "services/DonneesReference.h"

#include "platform/text/Encodage.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// 16,777,216 bytes; a file of exactly this size is still accepted, as the test is a strict
// "greater than".
constexpr std::uintmax_t kTailleMaximale = 16u * 1024u * 1024u;
constexpr double kReelMaximal = 3.4e38; // beyond a single-precision real

// The number counts from 1 over all lines of the file, including those left out, so that a message
// points at the line an editor shows.
struct Ligne {
    int numero = 0;
    std::string texte;
};

// A file being read: its name for the messages and its lines.
struct FichierTexte {
    std::string nom;
    // Holds at least one line after a successful litFichierTexte, which is why the readers take
    // front() as the header without a test.
    std::vector<Ligne> lignes;

    std::string erreur(int ligne, const std::string& detail) const
    {
        return nom + ", ligne " + std::to_string(ligne) + " : " + detail;
    }
};

// Puts the text between French quotation marks, written here as their UTF-8 bytes, with a plain
// space inside each.
std::string guillemets(const std::string& texte)
{
    return "\xC2\xAB " + texte + " \xC2\xBB";
}

// Only spaces and tabs are trimmed, at both ends; blanks inside the text stay. A text made of
// nothing else gives the empty text.
std::string sansBlancs(std::string_view s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

bool memeNom(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads b over the length of a. The casts are
    // needed since toupper is undefined for a negative char, which the bytes of accented letters
    // can be.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Keeps empty pieces: n separators give n + 1 pieces, so "a;;b" gives "a", "" and "b", and an
// empty line gives one empty piece. The column counts checked by the callers rest on this, and a
// trailing separator counts as one more value. Quotes have no meaning here; see decoupeGuillemets.
std::vector<std::string> decoupe(const std::string& ligne, char separateur = ';')
{
    std::vector<std::string> morceaux;
    size_t debut = 0;
    for (;;) {
        const size_t fin = ligne.find(separateur, debut);
        morceaux.push_back(ligne.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
        if (fin == std::string::npos)
            return morceaux;
        debut = fin + 1;
    }
}

// Splits a line whose values may be quoted ("a;b" or "say ""x"""); false when
// a quote is left open.
bool decoupeGuillemets(const std::string& ligne, std::vector<std::string>& morceaux)
{
    // Starts with one empty piece, so that back() is valid from the first character, and drops the
    // pieces of the previous line when the caller reuses its vector.
    morceaux.assign(1, std::string());
    bool dedans = false;
    for (size_t i = 0; i < ligne.size(); ++i) {
        const char c = ligne[i];
        if (dedans) {
            // Inside quotes a ";" is ordinary text. A doubled quote gives one quote and the ++i
            // skips its second half; a lone quote closes. So "say ""x""" is read as say "x".
            if (c != '"')
                morceaux.back() += c;
            else if (i + 1 < ligne.size() && ligne[i + 1] == '"')
                morceaux.back() += ligne[++i];
            else
                dedans = false;
        } else if (c == '"') {
            // A quote may open anywhere in a piece, not just at its start, and is itself dropped:
            // a"b;c"d is the single piece ab;cd.
            dedans = true;
        } else if (c == ';') {
            morceaux.emplace_back();
        } else {
            morceaux.back() += c;
        }
    }
    return !dedans;
}

// Reads a whole UTF-8 text file into lines (line ends "\n" or "\r\n"; blank
// lines and, when asked, lines starting with "#" are left out).
bool litFichierTexte(const std::filesystem::path& chemin, bool commentaires, FichierTexte& fichier,
                     std::string& erreur)
{
    fichier.nom = chemin.string();
    fichier.lignes.clear();
    // With an error code the filesystem calls report a failure instead of throwing, so a missing
    // or unreachable path ends in a message like the other faults. A folder is refused too, as it
    // is not a regular file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(chemin, ec)) {
        erreur = "Fichier de référence introuvable : " + fichier.nom;
        return false;
    }
    const auto taille = std::filesystem::file_size(chemin, ec);
    if (ec) {
        erreur = "Fichier de référence illisible : " + fichier.nom;
        return false;
    }
    // Tested before the file is opened, so that an oversized file is not loaded into memory.
    if (taille > kTailleMaximale) {
        erreur = fichier.nom + " : fichier trop volumineux pour un fichier de référence (plus de 16 Mo)";
        return false;
    }
    // Binary mode leaves the line ends as they are in the file on every platform; the "\r" is
    // taken off line by line further down.
    std::ifstream in(chemin, std::ios::binary);
    std::stringstream tampon;
    tampon << in.rdbuf();
    // A stream that could not be opened has its fail bit set without the end-of-file bit, and is
    // refused here. An empty file passes this point and is refused at the end for having no line.
    if (!in && !in.eof()) {
        erreur = "Fichier de référence illisible : " + fichier.nom;
        return false;
    }
    std::string contenu = tampon.str();
    // The byte order mark must go before the header is read: its three bytes would otherwise stick
    // to the first column's name, which would then not be found. The search at position 0 looks at
    // the start of the text alone.
    if (contenu.rfind("\xEF\xBB\xBF", 0) == 0)
        contenu.erase(0, 3);
    if (!EstUtf8Valide(contenu)) {
        erreur = fichier.nom + " : le fichier n'est pas un texte UTF-8";
        return false;
    }
    // A nul character is valid UTF-8, so the previous check lets it through and it needs a test of
    // its own.
    if (contenu.find('\0') != std::string::npos) {
        erreur = fichier.nom + " : le fichier contient un caractère nul";
        return false;
    }
    std::istringstream flux(contenu);
    std::string texte;
    int numero = 0;
    while (std::getline(flux, texte)) {
        // Counted before any line is left out, which keeps the numbers equal to those of the file.
        ++numero;
        if (!texte.empty() && texte.back() == '\r')
            texte.pop_back();
        if (sansBlancs(texte).empty())
            continue;
        // The line is not blank at this point, so front() exists. The "#" must be the very first
        // character: after a space, the line is taken as data.
        if (commentaires && texte.front() == '#')
            continue;
        fichier.lignes.push_back({numero, texte});
    }
    // Also reached when the file holds nothing but blank or comment lines.
    if (fichier.lignes.empty()) {
        erreur = fichier.nom + " : le fichier est vide";
        return false;
    }
    return true;
}

// Positions of the named columns of a header line; false names the first
// missing column.
bool colonnesNommees(const FichierTexte& fichier, const std::vector<std::string>& noms, std::vector<size_t>& positions,
                     size_t& nbColonnes, std::string& erreur)
{
    // Columns may come in any order and others may stand among them. The positions follow the
    // order of noms, not that of the file, so the callers index them by the place of the name in
    // their own list. Names must match exactly, case included, apart from blanks around them; when
    // a name appears twice the first column is taken.
    const Ligne& entete = fichier.lignes.front();
    const std::vector<std::string> colonnes = decoupe(entete.texte);
    // Counts every column, the unnamed ones included, since each data line must have that many
    // values.
    nbColonnes = colonnes.size();
    positions.clear();
    for (const std::string& nom : noms) {
        auto it = std::find_if(colonnes.begin(), colonnes.end(),
                               [&](const std::string& c) { return sansBlancs(c) == nom; });
        if (it == colonnes.end()) {
            erreur = fichier.erreur(entete.numero, "la colonne " + guillemets(nom) + " manque dans l'en-tête");
            return false;
        }
        positions.push_back(static_cast<size_t>(it - colonnes.begin()));
    }
    return true;
}

bool valeursDeLigne(const FichierTexte& fichier, const Ligne& ligne, size_t nbColonnes,
                    std::vector<std::string>& valeurs, std::string& erreur)
{
    valeurs = decoupe(ligne.texte);
    // An exact count is required, so the positions found in the header are valid indexes into
    // valeurs once this returns true.
    if (valeurs.size() != nbColonnes) {
        erreur = fichier.erreur(ligne.numero, std::to_string(valeurs.size()) + " valeurs au lieu de " + std::to_string(nbColonnes) + " (séparateur « ; »)");
        return false;
    }
    for (std::string& v : valeurs)
        v = sansBlancs(v);
    return true;
}

bool litEntier(const std::string& texte, long long& valeur)
{
    // The whole text must be the number: blanks, a leading "+" or trailing characters are refused,
    // as is a value too large for the type. On failure valeur may already have changed: "12a"
    // returns false with 12 in it.
    const char* fin = texte.data() + texte.size();
    auto [p, ec] = std::from_chars(texte.data(), fin, valeur);
    return !texte.empty() && ec == std::errc() && p == fin;
}

bool litReel(const std::string& texte, double& valeur)
{
    // Takes a decimal point whatever the locale, and no exponent: in "1e5" the reading stops at
    // the "e" and the text is refused. from_chars accepts "inf" and "nan", hence the isfinite
    // test.
    const char* fin = texte.data() + texte.size();
    auto [p, ec] = std::from_chars(texte.data(), fin, valeur, std::chars_format::fixed);
    return !texte.empty() && ec == std::errc() && p == fin && std::isfinite(valeur)
        && std::fabs(valeur) <= kReelMaximal;
}

// True when every character of the text has a Windows-1252 byte.
bool representable1252(const std::string& texte)
{
    // Converts there and back: the text returns unchanged only if no character was lost or
    // replaced on the way.
    return Cp1252VersUtf8(Utf8VersCp1252(texte)) == texte;
}

bool verifieTexte(const FichierTexte& fichier, int ligne, const std::string& texte, size_t capacite,
                  const std::string& quoi, std::string& erreur)
{
    // The capacity is in characters, not bytes, so an accented letter of two UTF-8 bytes counts
    // once. An empty text passes: a column being mandatory does not make its values mandatory.
    if (NbCaracteres(texte) > capacite) {
        erreur = fichier.erreur(ligne, quoi + " " + guillemets(texte) + " dépasse " + std::to_string(capacite) + " caractère" + (capacite > 1 ? "s" : ""));
        return false;
    }
    if (!representable1252(texte)) {
        erreur = fichier.erreur(ligne, quoi + " " + guillemets(texte) + " contient un caractère que les tables ne peuvent pas enregistrer");
        return false;
    }
    return true;
}

// An octet of -1 means the value is the whole field; another number places it at that byte of the
// field. The index keeps the default of ValeurReference.
ValeurReference texte(int champ, std::string valeur, int octet = -1)
{
    ValeurReference v;
    v.champ = champ;
    v.octet = octet;
    v.genre = GenreValeur::Texte;
    v.texte = std::move(valeur);
    return v;
}

// Index and octet keep their defaults; LitTauxGeneraux sets the index afterwards.
ValeurReference reel(int champ, double valeur)
{
    ValeurReference v;
    v.champ = champ;
    v.genre = GenreValeur::Reel;
    v.nombre = valeur;
    return v;
}

// Pads with zeros up to the width but does not cut a longer number: 7 on 3 digits is "007", 1234
// on 3 digits stays "1234". The callers bound the value first where the width matters.
std::string surChiffres(long long n, int largeur)
{
    char tampon[32];
    std::snprintf(tampon, sizeof tampon, "%0*lld", largeur, n);
    return tampon;
}

// --- Our own files -------------------------------------------------------

struct ColonneSchema {
    // Field number, from 1. Together with indice and octet it identifies the column; the name
    // plays no part in the search.
    int champ;
    // From 1 for one element of a repeated field, 0 for a field without index.
    int indice;
    // Byte position inside the field, from 0, or -1 for none.
    int octet;
    // Checked only when the header gives a name as well as a number. It may be empty, and then the
    // header must give the number alone, as any name would differ from it; it must not be null,
    // since nomColonne reads its first character.
    const char* nom;
    GenreValeur genre;
    size_t capacite; // characters, for a text
    // Tells whether the header must have the column. An optional column that is present still
    // needs a readable number on each line when its kind is numeric.
    bool obligatoire;
};

struct SchemaTable {
    const char* table;
    std::vector<ColonneSchema> colonnes;
    // These must be text fields: LigneReference::texte gives the empty text for a number, which
    // would then not tell two rows apart.
    std::vector<int> cle; // fields whose texts, joined, must be unique
};

constexpr GenreValeur T = GenreValeur::Texte;
constexpr GenreValeur E = GenreValeur::Entier;
constexpr GenreValeur R = GenreValeur::Reel;

const std::vector<SchemaTable>& schemas()
{
    // Built at the first call and kept until the program ends, so pointers to its columns stay
    // valid; LitTableDonnees relies on this. Each entry follows the order of ColonneSchema: {5, 2,
    // -1, "AGEFIN", E, 0, true} is the header column "5.2" or "5.2:AGEFIN". The capacity is 0 for
    // numbers, where it is not read.
    static const std::vector<SchemaTable> liste = {
        {"IFC",
         {
             {1, 0, -1, "CODE", T, 5, true},
             {2, 0, -1, "SEQUENCE", T, 3, true},
             {3, 0, -1, "QUALIFICATION", T, 1, true},
             {4, 0, -1, "TYPEDEPART", T, 1, true},
             {5, 1, -1, "AGEDEB", E, 0, true},
             {5, 2, -1, "AGEFIN", E, 0, true},
             {6, 1, -1, "ANCDEB", E, 0, true},
             {6, 2, -1, "ANCFIN", E, 0, true},
             // (0, 99) when the agreement does not count seniority by category;
             // any other pair replaces the seniority band when the rules load.
             {7, 1, -1, "ANCCATDEB", E, 0, true},
             {7, 2, -1, "ANCCATFIN", E, 0, true},
             {8, 1, -1, "NBMOISA", R, 0, true},
             {8, 2, -1, "NBMOISB", R, 0, true},
             {9, 0, -1, "ANDEB", R, 0, true},
             {10, 0, -1, "MAX", R, 0, true},
         },
         {1, 2}},
        {"ANNEXE",
         {
             {1, 0, -1, "LISTE", T, 2, true},
             {2, 0, -1, "ELEMENT", T, 3, true},
             {3, 0, -1, "LIBELLE", T, 30, true},
         },
         {1, 2}},
        {"CAISSRET",
         {
             {1, 0, -1, "CODRUBR", T, 5, true},
             {2, 0, -1, "NOM", T, 30, true},
             {3, 0, -1, "VALPOINT", R, 0, false},
             {4, 0, -1, "SALREF", R, 0, false},
         },
         {1}},
        {"BARIMPOT",
         {
             {1, 0, -1, "BAREME", T, 4, true},
             {2, 0, -1, "TRANCHE", T, 2, true},
             {3, 0, -1, "DE", R, 0, false},
             {4, 0, -1, "A", R, 0, false},
             {5, 0, -1, "TAUX", R, 0, true},
             {6, 0, -1, "", R, 0, false},
         },
         {1, 2}},
        {"MESSAGES",
         {
             {1, 0, -1, "CODE", T, 4, true},
             {2, 0, -1, "TEXTE", T, 50, true},
         },
         {1, 2}},
        {"OPTIMP",
         {
             {1, 0, -1, "MOTCLEF", T, 12, true},
             {2, 0, -1, "LIBELLE", T, 60, true},
             {3, 0, -1, "CODTRI", T, 7, true},
             {5, 0, -1, "SELECTION", T, 1, true},
         },
         {1}},
        {"PROFES",
         {
             {1, 0, -1, "CODPROF1", T, 2, true},
             {2, 0, -1, "CODPROF2", T, 3, true},
             {3, 0, -1, "LIBELLE", T, 30, true},
             {5, 1, -1, "REGBASE", T, 5, true},
             {5, 2, -1, "REGCOMPL", T, 5, true},
             {5, 3, -1, "REGSUPPL", T, 5, true},
         },
         {1, 2}},
    };
    return liste;
}

// Writes a column the way analyseColonne reads it, so that the message on a missing column shows
// what to put in the header: field 5, index 1 gives "5.1:AGEDEB".
std::string nomColonne(const ColonneSchema& c)
{
    std::string s = std::to_string(c.champ);
    if (c.indice > 0)
        s += "." + std::to_string(c.indice);
    if (c.octet >= 0)
        s += "@" + std::to_string(c.octet);
    if (*c.nom)
        s += std::string(":") + c.nom;
    return s;
}

// "5", "5.2", "4@3", each optionally followed by ":NAME".
bool analyseColonne(const std::string& jeton, int& champ, int& indice, int& octet, std::string& nom)
{
    // "5.1:AGEDEB" is first cut at the colon into the place "5.1" and the name, then the place at
    // the point into field 5 and index 1, with octet left at -1. The results count only when true
    // is returned, as some are set before a later part is refused.
    std::string place = jeton;
    nom.clear();
    if (const size_t deuxPoints = jeton.find(':'); deuxPoints != std::string::npos) {
        place = sansBlancs(jeton.substr(0, deuxPoints));
        nom = sansBlancs(jeton.substr(deuxPoints + 1));
    }
    indice = 0;
    octet = -1;
    long long n = 0;
    std::string tete = place;
    // A place has an index or an octet, not both: in "5.2@3" the part after the point is "2@3",
    // which is not an integer, and the column is refused.
    if (const size_t point = place.find('.'); point != std::string::npos) {
        // An index of 0 may not be written out, since 0 stands for "no index".
        if (!litEntier(place.substr(point + 1), n) || n < 1 || n > 999)
            return false;
        indice = static_cast<int>(n);
        tete = place.substr(0, point);
    } else if (const size_t arobase = place.find('@'); arobase != std::string::npos) {
        // Octets start at 0, unlike fields and indexes.
        if (!litEntier(place.substr(arobase + 1), n) || n < 0 || n > 9999)
            return false;
        octet = static_cast<int>(n);
        tete = place.substr(0, arobase);
    }
    if (!litEntier(tete, n) || n < 1 || n > 999)
        return false;
    champ = static_cast<int>(n);
    return true;
}

} // namespace

// Goes through the values in order and returns the first whose field, index and octet all match,
// or null. The pointer leads into valeurs and is lost once that vector changes.
const ValeurReference* LigneReference::valeur(int champ, int indice, int octet) const
{
    for (const ValeurReference& v : valeurs)
        if (v.champ == champ && v.indice == indice && v.octet == octet)
            return &v;
    return nullptr;
}

// Empty for an absent value, an empty one and a number alike; use valeur to tell them apart.
std::string LigneReference::texte(int champ, int indice, int octet) const
{
    const ValeurReference* v = valeur(champ, indice, octet);
    return v && v->genre == GenreValeur::Texte ? v->texte : std::string();
}

// Serves integers and reals, both kept in the same member. An absent value and a text both give 0,
// so an optional column left out of the file reads as 0.
double LigneReference::nombre(int champ, int indice) const
{
    const ValeurReference* v = valeur(champ, indice);
    return v && v->genre != GenreValeur::Texte ? v->nombre : 0.0;
}

const std::vector<SourceReference>& SourcesDonneesReference()
{
    // Files are read in this order, with paths relative to the folder given by the caller. For the
    // TableDonnees form the table name must be one of schemas(); for the others the reader writes
    // the table name into its rows itself, so the name here must be kept equal to it.
    static const std::vector<SourceReference> sources = {
        {"MORTALIT", "mortality/insee_t68_table_mortalite_2014_2016_france_metropolitaine.csv",
         FormeFichierReference::MortaliteINSEE},
        {"PLAFSECU", "pass/pass_annuel_par_date_effet.csv", FormeFichierReference::PlafondsSecu},
        {"IFC", "tables/IFC.csv", FormeFichierReference::TableDonnees},
        {"CCN", "idcc/dares_idcc_conventions_de_branche.csv", FormeFichierReference::ConventionsIDCC},
        {"ANNEXE", "tables/ANNEXE.csv", FormeFichierReference::TableDonnees},
        {"CAISSRET", "tables/CAISSRET.csv", FormeFichierReference::TableDonnees},
        {"BARIMPOT", "tables/BARIMPOT.csv", FormeFichierReference::TableDonnees},
        {"PARAM", "param/param-2025.csv", FormeFichierReference::TauxGeneraux},
        {"MESSAGES", "tables/MESSAGES.csv", FormeFichierReference::TableDonnees},
        {"PROFES", "tables/PROFES.csv", FormeFichierReference::TableDonnees},
        {"OPTIMP", "tables/OPTIMP.csv", FormeFichierReference::TableDonnees},
    };
    return sources;
}

// Kept apart because LitDonneesReference does not read these. An entry goes through
// LitSourceReference like any other, and its rows carry the same table name as those of the main
// file and follow the same schema.
const std::vector<SourceReference>& SourcesLignesRemplacees()
{
    static const std::vector<SourceReference> sources = {
        {"IFC", "tables/IFC_remplacees.csv", FormeFichierReference::TableDonnees},
    };
    return sources;
}

std::vector<std::string> TablesDonneesReference()
{
    std::vector<std::string> tables;
    // Gives the names in the order of the sources, each once even if several files fill the same
    // table.
    for (const SourceReference& s : SourcesDonneesReference())
        if (std::find(tables.begin(), tables.end(), s.table) == tables.end())
            tables.push_back(s.table);
    return tables;
}

bool LitSourceReference(const std::filesystem::path& dossier, const SourceReference& source,
                        std::vector<LigneReference>& lignes, std::string& erreur)
{
    const std::filesystem::path chemin = dossier / source.fichier;
    switch (source.forme) {
    case FormeFichierReference::MortaliteINSEE:
        // The name goes into field 1 of each row; its six characters are the most the reader
        // accepts.
        return LitTableMortaliteINSEE(chemin, "TD1416", lignes, erreur);
    case FormeFichierReference::PlafondsSecu:
        // 2002 is the first year for which a row is produced; earlier dates in the file may still
        // supply the ceiling in force that year.
        return LitPlafondsSecu(chemin, 2002, lignes, erreur);
    case FormeFichierReference::ConventionsIDCC:
        return LitConventionsIDCC(chemin, lignes, erreur);
    case FormeFichierReference::TableDonnees:
        return LitTableDonnees(chemin, source.table, lignes, erreur);
    case FormeFichierReference::TauxGeneraux:
        return LitTauxGeneraux(chemin, lignes, erreur);
    }
    return false;
}

bool LitDonneesReference(const std::filesystem::path& dossier, std::vector<LigneReference>& lignes,
                         std::string& erreur)
{
    // Collected apart so that a fault in a later file leaves the caller's rows as they were,
    // without the rows of the files already read.
    std::vector<LigneReference> lues;
    for (const SourceReference& source : SourcesDonneesReference())
        if (!LitSourceReference(dossier, source, lues, erreur))
            return false;
    lignes.insert(lignes.end(), std::make_move_iterator(lues.begin()), std::make_move_iterator(lues.end()));
    return true;
}

bool LitTableMortaliteINSEE(const std::filesystem::path& chemin, const std::string& sigle,
                            std::vector<LigneReference>& lignes, std::string& erreur)
{
    FichierTexte fichier;
    // No comment lines in this form: a line starting with "#" is read as data and refused for its
    // content.
    if (!litFichierTexte(chemin, false, fichier, erreur))
        return false;
    if (NbCaracteres(sigle) > 6 || sigle.empty()) {
        erreur = fichier.nom + " : nom de table de mortalité " + guillemets(sigle) + " invalide (1 à 6 caractères)";
        return false;
    }
    std::vector<size_t> pos;
    size_t nbColonnes = 0;
    if (!colonnesNommees(fichier, {"age", "survivants_hommes", "survivantes_femmes"}, pos, nbColonnes, erreur))
        return false;

    // The index is the age: hommes[30] is the number of men alive at 30. Both lists grow together
    // and have the same length.
    std::vector<double> hommes;
    std::vector<double> femmes;
    std::vector<std::string> valeurs;
    for (size_t i = 1; i < fichier.lignes.size(); ++i) {
        const Ligne& ligne = fichier.lignes[i];
        if (!valeursDeLigne(fichier, ligne, nbColonnes, valeurs, erreur))
            return false;
        long long age = 0;
        if (!litEntier(valeurs[pos[0]], age)) {
            erreur = fichier.erreur(ligne.numero, "l'âge " + guillemets(valeurs[pos[0]]) + " n'est pas un entier");
            return false;
        }
        // Ages must run 0, 1, 2 and so on without a gap, so the next one expected is the number
        // already read. The limit of 999 keeps the age on the three digits written below.
        if (age != static_cast<long long>(hommes.size()) || age > 999) {
            erreur = fichier.erreur(ligne.numero, "âge " + std::to_string(age) + " inattendu (attendu " + std::to_string(hommes.size()) + " : les âges se suivent depuis 0)");
            return false;
        }
        double s[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            // The positions follow the names asked for above: 0 is the age, 1 the men, 2 the
            // women.
            const std::string& v = valeurs[pos[1 + k]];
            if (!litReel(v, s[k]) || s[k] < 0) {
                erreur = fichier.erreur(ligne.numero, "nombre de survivants " + guillemets(v) + " invalide");
                return false;
            }
        }
        // Compared before the new counts are added, so back() is still the age before. Equal
        // counts are accepted; only a rise is refused, and at age 0 there is nothing to compare
        // with.
        const std::vector<double>* precedents[2] = {&hommes, &femmes};
        for (int k = 0; k < 2; ++k) {
            if (!precedents[k]->empty() && s[k] > precedents[k]->back()) {
                erreur = fichier.erreur(ligne.numero, std::string("les survivants ") + (k == 0 ? "hommes" : "femmes") + " augmentent avec l'âge");
                return false;
            }
        }
        hommes.push_back(s[0]);
        femmes.push_back(s[1]);
    }
    if (hommes.empty()) {
        erreur = fichier.nom + " : aucune ligne d'âge";
        return false;
    }
    // The file has both sexes on one line, but the rows come out as all ages of "M", then all ages
    // of "F". The age is text on three digits, so 7 is stored as "007" and the text order is the
    // age order.
    for (const char* sexe : {"M", "F"}) {
        const std::vector<double>& survivants = *sexe == 'M' ? hommes : femmes;
        for (size_t age = 0; age < survivants.size(); ++age) {
            LigneReference ligne;
            ligne.table = "MORTALIT";
            ligne.valeurs = {texte(1, sigle), texte(2, sexe), texte(3, surChiffres(static_cast<long long>(age), 3)),
                             reel(4, survivants[age])};
            lignes.push_back(std::move(ligne));
        }
    }
    return true;
}

bool LitTableGenerationnelle(const std::filesystem::path& chemin, TableSurvivantsGenerations& table,
                             std::string& erreur)
{
    // Emptied first, so that after a failed read the caller has an empty table and not the
    // previous one.
    table = TableSurvivantsGenerations{};
    FichierTexte fichier;
    if (!litFichierTexte(chemin, false, fichier, erreur))
        return false;
    const Ligne& entete = fichier.lignes.front();
    // This form separates its values with commas, unlike the others, so it cannot use
    // colonnesNommees and valeursDeLigne, which cut at ";".
    const std::vector<std::string> colonnes = decoupe(entete.texte, ',');
    if (colonnes.size() < 2 || !memeNom(sansBlancs(colonnes[0]), "Age")) {
        erreur = fichier.erreur(entete.numero, "en-tête attendu : « Age » puis les années de naissance, séparés par « , »");
        return false;
    }
    long long premiere = 0;
    for (size_t c = 1; c < colonnes.size(); ++c) {
        long long annee = 0;
        const std::string v = sansBlancs(colonnes[c]);
        // Birth years must follow one another, as only the first is kept and the others are
        // deduced from their column. With 1900 in column 1, column 3 must hold 1902, that is 1900
        // + 3 - 1.
        if (!litEntier(v, annee) || annee < 1800 || annee > 2200
            || (c > 1 && annee != premiere + static_cast<long long>(c) - 1)) {
            erreur = fichier.erreur(entete.numero, "année de naissance " + guillemets(v) + " invalide (les années se suivent, de 1800 à 2200)");
            return false;
        }
        if (c == 1)
            premiere = annee;
    }

    const size_t nbAnnees = colonnes.size() - 1;
    // Indexed by age, then by birth year counted from the first one.
    std::vector<std::vector<int32_t>> survivants;
    // Per birth year: 0 before the first count, 1 while counts run, 2 once they have ended.
    std::vector<int> etat(nbAnnees, 0);
    for (size_t i = 1; i < fichier.lignes.size(); ++i) {
        const Ligne& ligne = fichier.lignes[i];
        const std::vector<std::string> valeurs = decoupe(ligne.texte, ',');
        if (valeurs.size() != colonnes.size()) {
            erreur = fichier.erreur(ligne.numero, std::to_string(valeurs.size()) + " valeurs au lieu de " + std::to_string(colonnes.size()) + " (séparateur « , »)");
            return false;
        }
        long long age = 0;
        const std::string texteAge = sansBlancs(valeurs[0]);
        if (!litEntier(texteAge, age)) {
            erreur = fichier.erreur(ligne.numero, "l'âge " + guillemets(texteAge) + " n'est pas un entier");
            return false;
        }
        if (age != static_cast<long long>(survivants.size()) || age > 999) {
            erreur = fichier.erreur(ligne.numero, "âge " + std::to_string(age) + " inattendu (attendu " + std::to_string(survivants.size()) + " : les âges se suivent depuis 0)");
            return false;
        }
        std::vector<int32_t> rang(nbAnnees, 0);
        for (size_t c = 0; c < nbAnnees; ++c) {
            const std::string v = sansBlancs(valeurs[c + 1]);
            long long n = 0;
            // An empty cell leaves n at 0, so "no count" and a written 0 are the same. The upper
            // limit of 1,000,000,000 fits in the 32 bits used for storage.
            if (!v.empty() && (!litEntier(v, n) || n < 0 || n > 1000000000)) {
                erreur = fichier.erreur(ligne.numero, "nombre de survivants " + guillemets(v) + " invalide");
                return false;
            }
            const std::string annee = std::to_string(premiere + static_cast<long long>(c));
            // For one generation the cells "", 100, 90, 0 take the state through 0, 1, 1, 2; a
            // later 5 is refused because counts resume, and 110 right after 100 because they rise.
            // The previous line is read only in state 1, which needs an earlier line, so back()
            // exists.
            if (n > 0 && (etat[c] == 2 || (etat[c] == 1 && n > survivants.back()[c]))) {
                erreur = fichier.erreur(ligne.numero, "les survivants de la génération " + annee + (etat[c] == 2 ? " reprennent après s'être arrêtés" : " augmentent avec l'âge"));
                return false;
            }
            if (n > 0)
                etat[c] = 1;
            else if (etat[c] == 1)
                etat[c] = 2;
            rang[c] = static_cast<int32_t>(n);
        }
        // Added after all its columns are checked, so during the loop back() is the line of the
        // age before.
        survivants.push_back(std::move(rang));
    }
    if (survivants.empty()) {
        erreur = fichier.nom + " : aucune ligne d'âge";
        return false;
    }
    table.premiereAnnee = static_cast<int32_t>(premiere);
    table.survivants = std::move(survivants);
    return true;
}

bool LitPlafondsSecu(const std::filesystem::path& chemin, int premiereAnnee, std::vector<LigneReference>& lignes,
                     std::string& erreur)
{
    FichierTexte fichier;
    if (!litFichierTexte(chemin, false, fichier, erreur))
        return false;
    std::vector<size_t> pos;
    size_t nbColonnes = 0;
    if (!colonnesNommees(fichier, {"date_effet", "plafond_annuel", "unite"}, pos, nbColonnes, erreur))
        return false;

    // Amount and unit stay as text here because they are checked only for the ceilings actually
    // used. An old line in another unit does not stop the read if it is not in force on any 1
    // January asked for.
    struct Plafond {
        int ligne;
        std::string montant;
        std::string unite;
    };
    // With four-digit years and two-digit months and days, the text order of the keys is the order
    // of the dates.
    std::map<std::string, Plafond> parDate; // "YYYY-MM-DD", sorted
    std::vector<std::string> valeurs;
    for (size_t i = 1; i < fichier.lignes.size(); ++i) {
        const Ligne& ligne = fichier.lignes[i];
        if (!valeursDeLigne(fichier, ligne, nbColonnes, valeurs, erreur))
            return false;
        const std::string& date = valeurs[pos[0]];
        long long a = 0, m = 0, j = 0;
        // The length is tested first, so positions 4 and 7 exist when they are read.
        const bool forme = date.size() == 10 && date[4] == '-' && date[7] == '-' && litEntier(date.substr(0, 4), a)
            && litEntier(date.substr(5, 2), m) && litEntier(date.substr(8, 2), j);
        if (!forme || a < 1900 || m < 1 || m > 12 || j < 1 || j > 31) {
            erreur = fichier.erreur(ligne.numero, "date d'effet " + guillemets(date) + " invalide (AAAA-MM-JJ)");
            return false;
        }
        // emplace does not replace an existing date; a second line for it is an error, as nothing
        // would tell which amount holds.
        if (!parDate.emplace(date, Plafond{ligne.numero, valeurs[pos[1]], valeurs[pos[2]]}).second) {
            erreur = fichier.erreur(ligne.numero, "date d'effet " + guillemets(date) + " en double");
            return false;
        }
    }
    if (parDate.empty()) {
        erreur = fichier.nom + " : aucun plafond";
        return false;
    }
    // The year of the latest date ends the range. The conversion cannot fail, since the four
    // characters were already read as a number.
    const int derniereAnnee = std::stoi(parDate.rbegin()->first.substr(0, 4));
    if (premiereAnnee > derniereAnnee) {
        erreur = fichier.nom + " : aucun plafond à partir de " + std::to_string(premiereAnnee);
        return false;
    }
    std::vector<LigneReference> lus;
    for (int annee = premiereAnnee; annee <= derniereAnnee; ++annee) {
        const std::string premierJanvier = surChiffres(annee, 4) + "-01-01";
        // upper_bound finds the first date after 1 January, so the entry before it is the last one
        // on or before that day. With dates 2004-01-01 and 2006-01-01, the year 2005 takes the
        // 2004 amount. A ceiling starting on 2005-07-01 first counts for 2006. When begin() comes
        // back, nothing was in force yet, and std::prev must not be called.
        auto it = parDate.upper_bound(premierJanvier);
        if (it == parDate.begin()) {
            erreur = fichier.nom + " : aucun plafond en vigueur au 1er janvier " + std::to_string(annee);
            return false;
        }
        const Plafond& p = std::prev(it)->second;
        double montant = 0;
        if (!litReel(p.montant, montant) || montant <= 0) {
            erreur = fichier.erreur(p.ligne, "plafond annuel " + guillemets(p.montant) + " invalide (en vigueur au 1er janvier " + std::to_string(annee) + ")");
            return false;
        }
        if (p.unite != "EUR") {
            erreur = fichier.erreur(p.ligne, "plafond en " + guillemets(p.unite) + " au lieu d'euros (EUR), en vigueur au 1er janvier " + std::to_string(annee));
            return false;
        }
        LigneReference ligne;
        ligne.table = "PLAFSECU";
        ligne.valeurs = {texte(1, surChiffres(annee, 4)), reel(2, montant)};
        lus.push_back(std::move(ligne));
    }
    lignes.insert(lignes.end(), lus.begin(), lus.end());
    return true;
}

bool LitConventionsIDCC(const std::filesystem::path& chemin, std::vector<LigneReference>& lignes, std::string& erreur)
{
    FichierTexte fichier;
    if (!litFichierTexte(chemin, false, fichier, erreur))
        return false;
    std::vector<size_t> pos;
    size_t nbColonnes = 0;
    // The accented names are compared byte for byte, so the header must write them in the same
    // UTF-8 form as here.
    if (!colonnesNommees(fichier, {"IDCC", "IDCCactif", "Libellé", "LibelléCourt"}, pos, nbColonnes, erreur))
        return false;

    std::vector<LigneReference> lues;
    std::set<std::string> codes;
    std::vector<std::string> valeurs;
    for (size_t i = 1; i < fichier.lignes.size(); ++i) {
        const Ligne& ligne = fichier.lignes[i];
        if (!valeursDeLigne(fichier, ligne, nbColonnes, valeurs, erreur))
            return false;
        // Only conventions marked "1" are kept. The others are passed over before their code is
        // looked at, so an odd or repeated code among them does not stop the read; their number of
        // values is still checked.
        if (valeurs[pos[1]] != "1")
            continue;
        const std::string& idcc = valeurs[pos[0]];
        const bool chiffres = idcc.size() == 5
            && std::all_of(idcc.begin(), idcc.end(), [](char c) { return c >= '0' && c <= '9'; });
        // The first digit must be 0 because field 3 is the code without it: "01486" gives "1486".
        // Another first digit would be lost there, and two codes could become one.
        if (!chiffres || idcc[0] != '0') {
            erreur = fichier.erreur(ligne.numero, "IDCC " + guillemets(idcc) + " invalide (cinq chiffres, le premier étant 0)");
            return false;
        }
        if (!codes.insert(idcc).second) {
            erreur = fichier.erreur(ligne.numero, "IDCC " + guillemets(idcc) + " en vigueur deux fois");
            return false;
        }
        // The short label is preferred, and the full one is used when it is empty.
        std::string libelle = valeurs[pos[3]].empty() ? valeurs[pos[2]] : valeurs[pos[3]];
        // Cut before the check, so a long label is shortened instead of being refused. The second
        // trim removes a blank the cut may have left at the end.
        libelle = sansBlancs(CoupeCaracteres(libelle, 60));
        if (!verifieTexte(fichier, ligne.numero, libelle, 60, "le libellé", erreur))
            return false;
        LigneReference row;
        row.table = "CCN";
        // Field 1 is the code on five digits, field 2 the label, field 3 the code on four digits.
        // The last value is a one-letter text placed at a byte of the options field, so it is
        // found only by asking valeur or texte for that octet.
        row.valeurs = {texte(1, idcc), texte(2, libelle), texte(3, idcc.substr(1)),
                       // Not processed automatically: the valuation applies the legal minimum.
                       texte(ccn::OptionsConvention, "O", kOctetDrapeauConventionNonTraitee)};
        lues.push_back(std::move(row));
    }
    if (lues.empty()) {
        erreur = fichier.nom + " : aucune convention en vigueur (IDCCactif = 1)";
        return false;
    }
    lignes.insert(lignes.end(), lues.begin(), lues.end());
    return true;
}

bool LitTableDonnees(const std::filesystem::path& chemin, const std::string& table, std::vector<LigneReference>& lignes,
                     std::string& erreur)
{
    const auto& liste = schemas();
    // Compares the characters, case included, as one side is a std::string.
    const auto schema = std::find_if(liste.begin(), liste.end(), [&](const SchemaTable& s) { return table == s.table; });
    if (schema == liste.end()) {
        erreur = "Table de référence " + guillemets(table) + " inconnue pour " + chemin.string();
        return false;
    }
    FichierTexte fichier;
    // These files may have "#" comment lines, before the header as well.
    if (!litFichierTexte(chemin, true, fichier, erreur))
        return false;

    // Header: each column placed on a column of the table's schema.
    const Ligne& entete = fichier.lignes.front();
    // colonnes[k] is the schema column of the k-th column of the file, which lets the file order
    // its columns freely. It points into the static schemas, so comparing addresses is enough to
    // spot a repeated or missing column.
    std::vector<const ColonneSchema*> colonnes;
    for (const std::string& brut : decoupe(entete.texte)) {
        const std::string jeton = sansBlancs(brut);
        int champ = 0, indice = 0, octet = -1;
        std::string nom;
        if (!analyseColonne(jeton, champ, indice, octet, nom)) {
            erreur = fichier.erreur(entete.numero, "colonne " + guillemets(jeton) + " illisible (attendu un numéro de champ, par exemple « 5.1:AGEDEB »)");
            return false;
        }
        const auto c = std::find_if(schema->colonnes.begin(), schema->colonnes.end(), [&](const ColonneSchema& s) {
            return s.champ == champ && s.indice == indice && s.octet == octet;
        });
        // The numbers choose the column and the name only confirms it, ignoring case: "5.1:AGEFIN"
        // is refused for IFC, where 5.1 is AGEDEB. The end test must come first, as c->nom does
        // not exist without a match.
        if (c == schema->colonnes.end() || (!nom.empty() && !memeNom(nom, c->nom))) {
            erreur = fichier.erreur(entete.numero, "colonne " + guillemets(jeton) + " inconnue pour la table " + table);
            return false;
        }
        if (std::find(colonnes.begin(), colonnes.end(), &*c) != colonnes.end()) {
            erreur = fichier.erreur(entete.numero, "colonne " + guillemets(jeton) + " en double");
            return false;
        }
        colonnes.push_back(&*c);
    }
    // An optional column may be left out. The rows then have no value for it at all: valeur
    // returns null and nombre returns 0.
    for (const ColonneSchema& c : schema->colonnes) {
        if (c.obligatoire && std::find(colonnes.begin(), colonnes.end(), &c) == colonnes.end()) {
            erreur = fichier.erreur(entete.numero, "la colonne " + guillemets(nomColonne(c)) + " manque dans l'en-tête");
            return false;
        }
    }

    std::vector<LigneReference> lues;
    std::set<std::string> cles;
    std::vector<std::string> valeurs;
    for (size_t i = 1; i < fichier.lignes.size(); ++i) {
        const Ligne& ligne = fichier.lignes[i];
        if (!valeursDeLigne(fichier, ligne, colonnes.size(), valeurs, erreur))
            return false;
        LigneReference row;
        row.table = table;
        for (size_t k = 0; k < colonnes.size(); ++k) {
            const ColonneSchema& c = *colonnes[k];
            const std::string& v = valeurs[k];
            ValeurReference valeur;
            valeur.champ = c.champ;
            valeur.indice = c.indice;
            valeur.octet = c.octet;
            valeur.genre = c.genre;
            const std::string quoi = "la valeur de la colonne " + nomColonne(c);
            if (c.genre == GenreValeur::Texte) {
                if (!verifieTexte(fichier, ligne.numero, v, c.capacite, quoi, erreur))
                    return false;
                valeur.texte = v;
            } else if (c.genre == GenreValeur::Entier) {
                long long n = 0;
                // The range of a signed 16-bit integer. Such a value is exact in the double that
                // holds it.
                if (!litEntier(v, n) || n < -32768 || n > 32767) {
                    erreur = fichier.erreur(ligne.numero, quoi + " " + guillemets(v) + " n'est pas un entier de -32768 à 32767");
                    return false;
                }
                valeur.nombre = static_cast<double>(n);
            } else {
                // An empty cell is refused as well: a real column listed in the header needs a
                // number on each line.
                if (!litReel(v, valeur.nombre)) {
                    erreur = fichier.erreur(ligne.numero, quoi + " " + guillemets(v) + " n'est pas un nombre (point décimal, sans espace)");
                    return false;
                }
            }
            row.valeurs.push_back(std::move(valeur));
        }
        // Joins the key fields with a control character after each, so that "AB" + "C" and "A" +
        // "BC" remain different keys. The comparison is on the trimmed values and respects case.
        // For MESSAGES the text is part of the key, so one code may have several lines as long as
        // their texts differ.
        std::string cle;
        for (int champ : schema->cle)
            cle += row.texte(champ) + '\x1F';
        if (!cles.insert(cle).second) {
            erreur = fichier.erreur(ligne.numero, "ligne en double pour la clé de la table " + table);
            return false;
        }
        lues.push_back(std::move(row));
    }
    if (lues.empty()) {
        erreur = fichier.nom + " : aucune ligne de données après l'en-tête";
        return false;
    }
    lignes.insert(lignes.end(), lues.begin(), lues.end());
    return true;
}

bool LitTauxGeneraux(const std::filesystem::path& chemin, std::vector<LigneReference>& lignes, std::string& erreur)
{
    // The message on an invalid entry has its own written "1 à 26", to be changed together with
    // this number.
    constexpr int kEntrees = 26;
    FichierTexte fichier;
    if (!litFichierTexte(chemin, false, fichier, erreur))
        return false;
    std::vector<std::string> colonnes;
    // Values may be quoted in this form, header included, hence a column search of its own:
    // colonnesNommees would cut at a ";" inside quotes.
    if (!decoupeGuillemets(fichier.lignes.front().texte, colonnes)) {
        erreur = fichier.erreur(fichier.lignes.front().numero, "guillemet non fermé");
        return false;
    }
    // The order matters: place 0 is the entry number, and places 1 to 3 become the index of the
    // stored value.
    const std::vector<std::string> noms = {"entry", "total", "employer", "employee"};
    std::vector<size_t> pos;
    for (const std::string& nom : noms) {
        auto it = std::find_if(colonnes.begin(), colonnes.end(),
                               [&](const std::string& c) { return sansBlancs(c) == nom; });
        if (it == colonnes.end()) {
            erreur = fichier.erreur(fichier.lignes.front().numero,
                                    "la colonne " + guillemets(nom) + " manque dans l'en-tête");
            return false;
        }
        pos.push_back(static_cast<size_t>(it - colonnes.begin()));
    }

    // The whole file makes a single row. The entry is the field number and the index tells the
    // column: entry 5 gives 5.1 for the total, 5.2 for the employer and 5.3 for the employee.
    LigneReference row;
    row.table = "PARAM";
    std::set<long long> vues;
    std::vector<std::string> valeurs;
    for (size_t i = 1; i < fichier.lignes.size(); ++i) {
        const Ligne& ligne = fichier.lignes[i];
        if (!decoupeGuillemets(ligne.texte, valeurs)) {
            erreur = fichier.erreur(ligne.numero, "guillemet non fermé");
            return false;
        }
        if (valeurs.size() != colonnes.size()) {
            erreur = fichier.erreur(ligne.numero, std::to_string(valeurs.size()) + " valeurs au lieu de " + std::to_string(colonnes.size()) + " (séparateur « ; »)");
            return false;
        }
        long long entree = 0;
        const std::string texteEntree = sansBlancs(valeurs[pos[0]]);
        if (!litEntier(texteEntree, entree) || entree < 1 || entree > kEntrees) {
            erreur = fichier.erreur(ligne.numero, "entrée " + guillemets(texteEntree) + " invalide (1 à 26)");
            return false;
        }
        if (!vues.insert(entree).second) {
            erreur = fichier.erreur(ligne.numero, "entrée " + texteEntree + " en double");
            return false;
        }
        // Entries 21 and 22 have one value, taken from the "total" column and stored without
        // index. Their other two cells are not read and may be empty. A full file thus gives 24 x
        // 3 + 2 = 74 values.
        const bool simple = entree == 21 || entree == 22;
        for (int rang = 1; rang <= (simple ? 1 : 3); ++rang) {
            const std::string texteTaux = sansBlancs(valeurs[pos[static_cast<size_t>(rang)]]);
            double taux = 0;
            if (!litReel(texteTaux, taux)) {
                erreur = fichier.erreur(ligne.numero, "valeur " + guillemets(texteTaux) + " de la colonne " + guillemets(noms[static_cast<size_t>(rang)]) + " illisible");
                return false;
            }
            ValeurReference v = reel(static_cast<int>(entree), taux);
            v.indice = simple ? 0 : rang;
            row.valeurs.push_back(v);
        }
    }
    // Each entry seen is between 1 and 26 and appears once, so 26 of them means all are there, in
    // whatever order the lines came.
    if (vues.size() != kEntrees) {
        long long manquante = 1;
        // Stops at the lowest entry not seen: with 1, 2 and 4 read, it names 3. It must find one
        // by 26, since fewer than 26 were seen.
        while (vues.count(manquante))
            ++manquante;
        erreur = fichier.nom + " : l'entrée " + std::to_string(manquante) + " manque";
        return false;
    }
    lignes.push_back(std::move(row));
    return true;
}
