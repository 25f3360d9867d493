#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading of the fixed-length DADS declaration files and of delimited
// employee lists, apart from any window: bytes in, records out.

namespace dads {

// Record layouts, chosen by the first byte of the file.
inline constexpr int kLongueur128 = 128;
inline constexpr int kLongueur564 = 564;
inline constexpr int kTailleImage = 600;

// One logical record whose step runs: "010" company, "020" establishment,
// "200" employee. `image` is the record image (Windows-1252 bytes) when the
// step runs; `numero` the physical record that completed it (from 1).
struct Enregistrement {
    std::string code;
    std::array<uint8_t, kTailleImage> image{};
    int32_t numero = 0;
};

struct Lecture {
    bool valide = false;
    int32_t longueur = 0; // 128 or 564
    int32_t terminateur = 0; // bytes after each record: 0 to 3
    int32_t total = 0; // file size / (length + terminator): "NBTOTAL"
    int32_t lus = 0; // whole physical records read
    int32_t ignores = 0; // records skipped: a part number outside 01-05,
                         // a logical record missing a part, a code that
                         // is not 3 digits
    // The file cut short inside a record: that record's number (from 1) and
    // the bytes of it the file holds; 0 when the file ends with a record.
    int32_t coupe = 0;
    int32_t octetsCoupe = 0;
    std::vector<Enregistrement> enregistrements;
};

// Reads a whole DADS file. Not valid when the file is shorter than one record
// or its second record does not start where the stride says.
Lecture LitDADS(std::string_view octets);

// Fields of an establishment image ("020"), as UTF-8 texts.
struct Etablissement {
    std::string siret, ape, adresse1, adresse2, codePostal, ville, activite, taxeSalaires;
};
Etablissement LitEtablissement(const Enregistrement& e);
// The company name of a "010" image (50 characters, trimmed).
std::string LitNomSociete(const Enregistrement& e);

// Fields of an employee image ("200"), as UTF-8 texts.
struct Salarie {
    std::string civilite; // "1", "2" or "3"
    std::string nom, nomJeuneFille, prenom;
    std::string adresse1, adresse2, codePostal, ville;
    std::string naissance; // YYYYMMDD, "" when the file's date is not a date
    std::string naissanceIllisible; // the file's date when it is none (blank and zeros are no date given)
    std::string categorie; // category code: "1" (status C or D) or "3"
    bool dirigeant = false;
    double salaire = 0;
    std::string salaireLu; // the file's salary field, trimmed
};
// `anneeCourante` decides the century of the 2-digit birth year: 20YY when
// that is not after it, else 19YY.
Salarie LitSalarie(const Enregistrement& e, int anneeCourante);

// A delimited employee list: its header cells and its rows, decoded to UTF-8
// (Windows-1252 unless the text starts with a UTF-8 BOM or is valid UTF-8).
// Double-quoted cells may hold the separator, doubled quotes and line breaks.
struct Liste {
    std::vector<std::string> entete;
    std::vector<std::vector<std::string>> lignes;
    // Why the bytes are no list, in French ("" when they are one): not text
    // (UTF-16, a NUL or another control character than a tab or a line
    // end), or a quote opened and never closed. Nothing is read then.
    std::string refus;
};
Liste LitListe(std::string_view octets, char separateur);

} // namespace dads
