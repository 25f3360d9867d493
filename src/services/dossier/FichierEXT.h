#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

// Table files ".EXT": a header of 8 ASCII digits giving the record length L,
// zero-padded ("00000350"), then the records, L bytes each, back to back, with
// no count, separator or end mark. Two kinds of record:
// - plain: the L bytes of the record image (the agreements' transfer file);
// - with a leading blank: one blank (0x20), then L - 1 bytes of record data
//   (the dossier archives).
// Bytes are written and read as they are, without any conversion.

// Longest record either side accepts: far above the largest table record, far
// below what a corrupt header could ask for.
constexpr int32_t kLongueurMaxEXT = 1 << 20;

class EcrivainEXT {
public:
    // Creates the file (an old one is overwritten) and writes the header for
    // records of `longueur` bytes (1 to kLongueurMaxEXT; with a leading blank,
    // at least 2). False, with erreur(), when it cannot.
    bool ouvre(const std::filesystem::path& fichier, int32_t longueur, bool blancInitial = false);
    // Writes one record: the data cut or zero-filled to the record's data
    // length (L, or L - 1 after the blank).
    bool ecrit(std::span<const uint8_t> donnees);
    // Flushes and closes; false when any write failed.
    bool ferme();
    // The first failure: "Impossible d'enregistrer le fichier « <name> »
    // dans le dossier « <folder> » : <cause>." (texteEchecEnregistrement),
    // and the system's error number of its cause (0 when unknown).
    const std::string& erreur() const { return erreur_; }
    int codeErreur() const { return code_; }

private:
    void echoue(int code);

    std::filesystem::path fichier_;
    std::ofstream flux_;
    int32_t longueur_ = 0;
    bool blanc_ = false;
    std::string erreur_;
    int code_ = 0;
};

class LecteurEXT {
public:
    // Opens the file and reads its header. With `longueurAttendue` above 0,
    // only that record length is accepted. False, with erreur(), when the file
    // is missing or its header is not 8 digits giving an accepted length.
    bool ouvre(const std::filesystem::path& fichier, int32_t longueurAttendue = 0, bool blancInitial = false);
    int32_t longueur() const { return longueur_; }
    // The next whole record's data (without the leading blank). False at the
    // end of the file; a record cut short by the end is never returned, and
    // tronque() then tells it. A record that does not start with a blank in
    // the blank kind stops the reading too, with erreur().
    bool suivant(std::vector<uint8_t>& donnees);
    bool tronque() const { return tronque_; }
    const std::string& erreur() const { return erreur_; }

private:
    std::filesystem::path fichier_;
    std::ifstream flux_;
    uint64_t reste_ = 0; // bytes after the read ones
    int32_t longueur_ = 0;
    bool blanc_ = false;
    bool tronque_ = false;
    std::string erreur_;
};
