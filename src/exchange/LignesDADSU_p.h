#pragma once

// Not API: where the lines of a DADS-U file end, and what a rubric is, for
// its reader.
//
// A line feed ends a line, with the carriage return just before it. A
// carriage return alone ends a line where it stands after the line's closing
// quote (blanks apart), or on a line that is no rubric; inside a rubric begun
// and not closed yet (from its code to its closing quote) it is a character
// of the line, a fault the reader names. Each end is judged where it stands:
// a file of mixed ends reads as each of its lines says.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

// A rubric code: "S" and a digit, then the norm's letters (S, G, digits and
// dots), 32 characters at most.
bool CodeRubriqueDADSU(std::string_view code);
// A quote that opens or closes a value.
bool GuillemetDADSU(char c);

// True when a carriage return alone after `debut`, the start of a line,
// ends that line.
bool RetourFinitLigneDADSU(std::string_view debut);

// The lines of one piece of text between two line feeds (`saut`: a line feed
// ended it; the last piece of a text may have none).
class LignesDuBlocDADSU {
public:
    LignesDuBlocDADSU() = default;
    LignesDuBlocDADSU(std::string_view bloc, bool saut);
    // The next line and its place in the piece; false after the last.
    bool suivante(std::string_view& ligne, size_t& debut);

private:
    std::string_view bloc_;
    size_t debut_ = 0;
    bool saut_ = false;
    bool fini_ = true;
};

// The lines of a text and their places in it, as long as the text lives.
class DecoupeDADSU {
public:
    explicit DecoupeDADSU(std::string_view texte)
        : texte_(texte)
    {
    }
    bool suivante(std::string_view& ligne, size_t& debut);

private:
    std::string_view texte_;
    size_t bloc_ = 0, suivant_ = 0;
    LignesDuBlocDADSU lignes_;
};

// The lines of a stream, cut as DecoupeDADSU cuts the same text, a UTF-8 BOM
// at its start dropped; a line stays valid until the next is asked for. The
// stream is read a piece between two line feeds at a time.
class LignesFluxDADSU {
public:
    explicit LignesFluxDADSU(std::istream& f)
        : f_(f)
    {
    }
    bool suivante(std::string_view& ligne);
    // The stream started with a UTF-8 BOM.
    bool bom() const { return bom_; }

private:
    std::istream& f_;
    std::string bloc_;
    LignesDuBlocDADSU lignes_;
    bool premier_ = true, bom_ = false;
};
