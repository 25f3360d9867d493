#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The remuneration statement last computed: 101 lines of 90 bytes, numbered
// from 1. Lines 1 to NbSalariesEtat (at most 99) are the statement lines,
// line 100 (LigneTotaux) the running totals, line 101 (LigneExcedentFiscal)
// the fiscal-excess line. The statement computations fill it; the remuneration
// screen, the rate checks and the report preparation read it.

// A 6-byte real stored as its bytes (layout in services/tables/Real48.h).
struct Reel48 {
    std::array<uint8_t, 6> octets{};

    double valeur() const;
    void fixe(double valeur);
};

// One statement line, byte for byte: a short text of at most 2 characters
// (length byte + 2), one of at most 50 (length byte + 50), then six 6-byte
// reals. Texts are Windows-1252 in the line, UTF-8 through the accessors.
struct LigneEtat {
    uint8_t CodeOctets[3]{};
    uint8_t LibelleOctets[51]{};
    Reel48 Base;
    Reel48 TauxSalarial; // a fraction: 0.0075 is 0.75 %
    Reel48 MontantSalarial;
    Reel48 TauxPatronal;
    Reel48 MontantPatronal;
    Reel48 MontantAutre;

    std::string Code() const;
    // Cut to 2 characters. Two ASCII characters at most, the codes of every
    // line: their bytes as they are, as writeBufferText writes them.
    void FixeCode(std::string_view code)
    {
        if (code.size() <= 2 && (code.empty() || static_cast<unsigned char>(code[0]) < 0x80)
            && (code.size() < 2 || static_cast<unsigned char>(code[1]) < 0x80)) {
            CodeOctets[0] = static_cast<uint8_t>(code.size());
            CodeOctets[1] = code.size() > 0 ? static_cast<uint8_t>(code[0]) : 0;
            CodeOctets[2] = code.size() > 1 ? static_cast<uint8_t>(code[1]) : 0;
            return;
        }
        FixeCodeTexte(code);
    }
    void FixeCodeTexte(std::string_view code); // any code, through writeBufferText
    std::string Libelle() const;
    void FixeLibelle(std::string_view libelle); // cut to 50 characters
};
static_assert(sizeof(LigneEtat) == 90, "statement lines are 90 bytes");

constexpr int LigneTotaux = 100;
constexpr int LigneExcedentFiscal = 101;
constexpr int NombreLignesEtat = 101;

// The statement buffer. It is allocated and zero-filled by AlloueTampons and
// released by LibereTampons; a line asked for outside those two calls is
// served from a buffer allocated then, zero-filled, so no reader ever meets
// freed memory.
class TTableSalariesEtat {
public:
    // Line `numero`, 1 to 101. Any other number gives a scratch line that
    // nothing else reads (zeroed at each such call).
    LigneEtat& operator[](int numero)
    {
        // Read for every line of every statement: the common case inline.
        if (numero >= 1 && numero <= NombreLignesEtat && lignes_)
            return (*lignes_)[static_cast<size_t>(numero - 1)];
        return autreLigne(numero);
    }

    // A fresh zero-filled buffer (the previous one is released).
    void allocate();
    void release();
    bool allocated() const { return lignes_ != nullptr; }

    // Every byte of the 101 lines set to 0.
    void clear();

private:
    LigneEtat& autreLigne(int numero);

    std::unique_ptr<std::array<LigneEtat, NombreLignesEtat>> lignes_;
    LigneEtat horsLimites_{};
};

extern TTableSalariesEtat TableSalariesEtat;

// Number of lines in use; negative while no statement has been computed.
extern int16_t NbSalariesEtat;
