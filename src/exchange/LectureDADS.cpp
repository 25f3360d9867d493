/*
 * Reads two kinds of input held in memory: fixed-length declaration files and delimited lists.
 * LitDADS works out the record length and line ending, then builds record images in which both
 * lengths share the same byte positions. LitEtablissement, LitNomSociete and LitSalarie pick
 * fields out of such an image by position, decoding Windows-1252 to UTF-8 on the way. LitListe is
 * independent of them: it refuses what is not text, settles the encoding and splits the rest into
 * a header and rows. The results own their data, so the input may go once a call returns.
 */
#include "exchange/LectureDADS.h"

#include "platform/text/DateCalendaire.h"
#include "platform/text/Encodage.h"
#include "services/Conversions.h"

#include <algorithm>
#include <cstdio>

namespace dads {

namespace {

// False for empty text. It accepts ASCII digits only, which is what lets its callers use std::stoi
// or subtract '0' without further checks.
bool chiffres(std::string_view texte)
{
    return !texte.empty() && std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bytes at `debut` (counted from 0) of the image, decoded.
std::string champ(const Enregistrement& e, int debut, int largeur)
{
    // No bounds check is made, so debut plus largeur must stay within the image. The decoded text
    // may take more bytes than largeur, as an accented letter is one byte here and two in UTF-8.
    return Cp1252VersUtf8(
        std::string_view(reinterpret_cast<const char*>(e.image.data()) + debut, static_cast<size_t>(largeur)));
}

std::string nettoye(const Enregistrement& e, int debut, int largeur, int garde)
{
    return CoupeCaracteres(NettoieChaine(champ(e, debut, largeur), 3), static_cast<size_t>(garde));
}

// Cuts before cleaning, where nettoye cleans before cutting: what NettoieChaine removes counts
// against `garde` here but not there.
std::string finSansBlancs(const std::string& texte, int garde)
{
    return NettoieChaine(CoupeCaracteres(texte, static_cast<size_t>(garde)), 2);
}

bool blanc(const Enregistrement& e, int octet)
{
    return e.image[static_cast<size_t>(octet)] == ' ';
}

// DDMMYY to YYYYMMDD; "" for anything that is not a date.
std::string dateNaissance(const std::string& jjmmaa, int anneeCourante)
{
    if (jjmmaa.size() != 6 || !chiffres(jjmmaa))
        return {};
    const int jour = std::stoi(jjmmaa.substr(0, 2));
    const int mois = std::stoi(jjmmaa.substr(2, 2));
    const int aa = std::stoi(jjmmaa.substr(4, 2));
    // The century is the latest that does not pass the current year: in 2024, "150324" gives
    // 20240315 and "150370" gives 19700315.
    const int annee = 2000 + aa <= anneeCourante ? 2000 + aa : 1900 + aa;
    if (!DateCalendaire(annee, mois, jour))
        return {};
    char date[32]; // room for any int, as the compiler counts
    std::snprintf(date, sizeof date, "%04d%02d%02d", annee, mois, jour);
    return date;
}

} // namespace

// Returns an invalid result for an empty or unrecognised file. For a valid one it reads records in
// fixed steps and keeps those with code 010, 020 or 200, counting in `ignores` the ones it cannot
// use. `numero` is the 1-based place in the file, ignored records included.
Lecture LitDADS(std::string_view o)
{
    Lecture r;
    if (o.empty())
        return r;
    const bool l564 = o[0] == '0';
    const size_t L = l564 ? kLongueur564 : kLongueur128;
    r.longueur = static_cast<int32_t>(L);
    // Gives a NUL past the end, so the tests for a line ending need no length checks. A lone line
    // feed is recognised only in the shorter layout.
    const auto a = [&](size_t i) { return i < o.size() && i < 1024 ? o[i] : '\0'; };
    if (!l564 && a(L) == '\n')
        r.terminateur = 1;
    else if (a(L) == '\r' && a(L + 1) == '\n')
        r.terminateur = 2;
    else if (a(L) == '\r' && a(L + 1) == '\r' && a(L + 2) == '\n')
        r.terminateur = 3;
    const size_t pas = L + static_cast<size_t>(r.terminateur);
    r.total = static_cast<int32_t>(std::min<size_t>(o.size() / pas, INT32_MAX));
    const size_t posCode = l564 ? 19 : 3;
    const auto codeValide = [&](size_t debut) { return debut + posCode + 3 <= o.size() && chiffres(o.substr(debut + posCode, 3)); };
    // What follows the last whole record of a file read in step: a record cut
    // short, unless it is only line ends and blanks (or the end-of-text mark
    // of older programs).
    const auto finCoupee = [&] {
        // Counts a last record that has no line ending as whole. With L 128 and a step of 130, 258
        // bytes hold 2 records and leave nothing; 300 bytes hold 2 and leave 40, reported as
        // record 3 cut to 40 bytes if they hold more than blanks and line ends.
        const size_t entiers = o.size() < L ? 0 : (o.size() - L) / pas + 1;
        const std::string_view reste = o.substr(std::min(o.size(), entiers * pas));
        if (reste.find_first_not_of(std::string_view(" \r\n\x1A", 4)) != std::string_view::npos) {
            r.coupe = static_cast<int32_t>(std::min<size_t>(entiers + 1, INT32_MAX));
            r.octetsCoupe = static_cast<int32_t>(reste.size());
        }
    };
    // A file shorter than one record is still refused below, but if its code reads well the cut is
    // noted, which lets the caller tell it from a foreign file.
    if (o.size() < L && codeValide(0))
        finCoupee();
    // The second record, when whole, must also have a numeric code: this catches a wrong length or
    // line ending, which would shift every later field.
    if (o.size() < L || !codeValide(0) || (o.size() >= pas + L && !codeValide(pas)))
        return r;
    r.valide = true;
    finCoupee();

    // One image serves the whole loop, since in the shorter layout a logical record is spread over
    // several physical ones. Results take a copy.
    Enregistrement image;
    image.image.fill(' ');
    std::string codeCourant;
    int dernierePartie = 0;
    // True while the parts gathered do not form an unbroken run from part 1. Only a new part 1
    // resets it, so a missing, repeated or foreign part discards the image up to there.
    bool rompu = true;
    for (size_t pos = 0; pos + L <= o.size(); pos += pas) {
        const std::string_view rec = o.substr(pos, L);
        ++r.lus;
        const std::string code(rec.substr(posCode, 3));
        if (!chiffres(code)) {
            ++r.ignores;
            continue;
        }
        int partie = 0;
        if (l564) {
            std::copy(rec.begin(), rec.end(), image.image.begin());
        } else {
            const std::string_view p = rec.substr(6, 2);
            partie = chiffres(p) ? (p[0] - '0') * 10 + (p[1] - '0') : 0;
            if (partie < 1 || partie > 5) {
                ++r.ignores;
                rompu = true;
                continue;
            }
            if (partie == 1) {
                image.image.fill(' ');
                codeCourant = code;
                rompu = false;
            } else if (partie != dernierePartie + 1 || code != codeCourant) {
                rompu = true;
            }
            dernierePartie = partie;
            // The first 8 bytes are the part's own header; the other 120 go to their slot. Part 4
            // fills bytes 360 to 479, so the byte 360 read by LitEtablissement is there only once
            // part 4 has come.
            std::copy(rec.begin() + 8, rec.end(), image.image.begin() + (partie - 1) * 120);
        }
        // The part at which an image is complete enough to keep: 4 for codes 010 and 020, 5 for
        // code 200. Other codes give 0 and are passed over without counting as ignored.
        const int etape = code == "010" || code == "020" ? 4 : code == "200" ? 5
                                                                             : 0;
        if (etape == 0 || (!l564 && partie != etape))
            continue;
        if (!l564 && rompu) {
            ++r.ignores;
            continue;
        }
        image.code = code;
        image.numero = r.lus;
        r.enregistrements.push_back(image);
    }
    return r;
}

Etablissement LitEtablissement(const Enregistrement& e)
{
    Etablissement t;
    t.siret = champ(e, 22, 14);
    t.ape = champ(e, 36, 4);
    t.adresse2 = nettoye(e, 146, 32, 30);
    t.adresse1 = nettoye(e, 179, 32, 30);
    // The town has two possible places: the one at 217 wins unless its first byte is blank, and
    // then the one at 249 is taken. The postcode sits between them, at 243.
    t.ville = blanc(e, 217) ? finSansBlancs(champ(e, 249, 26), 30) : finSansBlancs(champ(e, 217, 26), 30);
    t.codePostal = champ(e, 243, 5);
    t.activite = finSansBlancs(champ(e, 275, 40), 30);
    t.taxeSalaires = e.image[360] == 'O' ? "1" : "2";
    return t;
}

std::string LitNomSociete(const Enregistrement& e)
{
    return NettoieChaine(champ(e, 45, 50), 3);
}

// Turns one image into a person. Unknown titles fall back to "1", and the salary is kept both as
// read and as a number, so that the text remains available beside its conversion.
Salarie LitSalarie(const Enregistrement& e, int anneeCourante)
{
    Salarie s;
    const std::string civilite = champ(e, 84, 3);
    s.civilite = civilite == "MME" ? "2" : civilite == "MLE" ? "3"
                                                             : "1";
    const std::string naissance = finSansBlancs(champ(e, 87, 30), 20);
    const std::string usage = finSansBlancs(champ(e, 137, 30), 20);
    // The name in use goes first when there is one, and the birth name then moves to
    // nomJeuneFille. Otherwise the birth name is the name and nomJeuneFille stays empty.
    if (EstVide(usage)) {
        s.nom = naissance;
    } else {
        s.nom = usage;
        s.nomJeuneFille = naissance;
    }
    // Lower case, then the first letter in upper case ("CÉLINE": "Céline").
    const std::string prenom = Minuscule(finSansBlancs(champ(e, 117, 20), 20));
    const std::string initiale = CoupeCaracteres(prenom, 1);
    // The size of the initial is in bytes: in "élise" it is 2, so the rest starts at "lise" and
    // the accented letter is not split.
    s.prenom = Majuscule(initiale) + prenom.substr(initiale.size());
    s.adresse2 = nettoye(e, 167, 32, 30);
    s.adresse1 = nettoye(e, 200, 32, 30);
    s.ville = blanc(e, 238) ? finSansBlancs(champ(e, 270, 26), 30) : finSansBlancs(champ(e, 238, 26), 30);
    s.codePostal = champ(e, 264, 5);
    const std::string date = champ(e, 47, 6);
    s.naissance = dateNaissance(date, anneeCourante);
    // Separates a date left out from a wrong one: blanks, zeros and NULs count as absent, while
    // "310299" is kept as text to be shown. The explicit length 3 is needed for the NUL to belong
    // to the set.
    if (s.naissance.empty() && date.find_first_not_of(std::string_view(" 0\0", 3)) != std::string::npos)
        s.naissanceIllisible = NettoieChaine(date, 3);
    const char statut = static_cast<char>(e.image[331]);
    s.categorie = statut == 'C' || statut == 'D' ? "1" : "3";
    s.dirigeant = statut == 'D';
    s.salaireLu = NettoieChaine(champ(e, 353, 7), 3);
    s.salaire = ChaineEnReel(s.salaireLu);
    return s;
}

namespace {

// Why bytes are no text a list may be ("" when they are one).
std::string pasDuTexte(std::string_view octets)
{
    if (octets.substr(0, 2) == "\xFF\xFE" || octets.substr(0, 2) == "\xFE\xFF")
        return "il est en UTF-16 : enregistrez-le en texte (CSV) UTF-8 ou Windows";
    // A final Ctrl-Z is what older programs end their text files with.
    if (!octets.empty() && octets.back() == '\x1A')
        octets.remove_suffix(1);
    // Tab, carriage return and line feed are the only control characters let through. The position
    // reported counts from 1.
    for (size_t i = 0; i < octets.size(); ++i) {
        const auto c = static_cast<unsigned char>(octets[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
            char octet[8];
            std::snprintf(octet, sizeof octet, "0x%02X", c);
            return std::string("ce n'est pas un fichier texte (octet ") + octet + " à la position " + std::to_string(i + 1) + ")";
        }
    }
    return {};
}

} // namespace

// Splits a delimited text into cells, with the first non-empty line as header. On a refusal
// `refus` gives the reason and no rows are returned. Rows keep the number of cells they have,
// which may differ from the header's.
Liste LitListe(std::string_view octets, char separateur)
{
    Liste l;
    l.refus = pasDuTexte(octets);
    if (!l.refus.empty())
        return l;
    // Removed again here because pasDuTexte shortened only its own copy of the view.
    if (!octets.empty() && octets.back() == '\x1A')
        octets.remove_suffix(1);
    std::string texte;
    if (octets.substr(0, 3) == "\xEF\xBB\xBF")
        texte = std::string(octets.substr(3));
    else if (EstUtf8Valide(octets))
        texte = std::string(octets);
    else
        texte = Cp1252VersUtf8(octets);
    // Reached by a file that starts with the UTF-8 mark but whose content is not valid UTF-8: the
    // rest is then decoded as Windows-1252.
    if (!EstUtf8Valide(texte))
        texte = Cp1252VersUtf8(texte);

    std::vector<std::vector<std::string>> enregistrements;
    std::vector<std::string> ligne;
    std::string cellule;
    bool guillemets = false;
    size_t numeroLigne = 1, ligneGuillemet = 0; // the line of the quote opened last
    bool debutCellule = true;
    bool ligneVide = true;
    const auto finCellule = [&] {
        ligne.push_back(std::move(cellule));
        cellule.clear();
        debutCellule = true;
    };
    const auto finLigne = [&] {
        // Drops lines without a single character. A line ";;" is kept with three empty cells when
        // the separator is ";", because a separator clears ligneVide.
        if (!ligneVide) {
            finCellule();
            enregistrements.push_back(std::move(ligne));
        }
        ligne.clear();
        cellule.clear();
        debutCellule = true;
        ligneVide = true;
    };
    for (size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c == '\n')
            ++numeroLigne;
        // Inside quotes, separators and line breaks are cell content, and a doubled quote stands
        // for one: "a""b" gives a"b.
        if (guillemets) {
            if (c == '"') {
                if (i + 1 < texte.size() && texte[i + 1] == '"') {
                    cellule += '"';
                    ++i;
                } else {
                    guillemets = false;
                }
            } else {
                cellule += c;
            }
            continue;
        }
        // A quote opens a quoted part only as the first character of a cell; later on it is plain
        // text, so 5" stays as written.
        if (c == '"' && debutCellule) {
            guillemets = true;
            ligneGuillemet = numeroLigne;
            debutCellule = false;
            ligneVide = false;
        } else if (c == separateur) {
            ligneVide = false;
            finCellule();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') {
                // Skipping the line feed also skips the count at the top of the loop, hence the
                // increment here.
                ++i;
                ++numeroLigne;
            } else if (c == '\r') {
                ++numeroLigne;
            }
            finLigne();
        } else {
            cellule += c;
            debutCellule = false;
            ligneVide = false;
        }
    }
    // An unclosed quote has swallowed everything after it into one cell, so the list is refused,
    // naming the line where the quote was opened.
    if (guillemets) {
        l.refus = "le guillemet ouvert ligne " + std::to_string(ligneGuillemet) + " n'est jamais fermé";
        return l;
    }
    // Stores a last line that has no line ending; after a final line break it finds an empty line
    // and adds nothing.
    finLigne();

    if (!enregistrements.empty()) {
        l.entete = std::move(enregistrements.front());
        l.lignes.assign(std::make_move_iterator(enregistrements.begin() + 1),
                        std::make_move_iterator(enregistrements.end()));
    }
    return l;
}

} // namespace dads
