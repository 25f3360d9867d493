#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QPainter;
class QRectF;

// Longest side of a metafile's bounding box over its shortest: a box beyond
// it is refused (MetafileWindows::valide).
inline constexpr int kRapportMaxBoiteMetafile = 1000;

// A placeable Windows metafile (22-byte placeable header, then the standard
// metafile), as word processors open it. Logical units are pixels at 96 dpi.
class MetafileWindows {
public:
    MetafileWindows() = default;
    explicit MetafileWindows(std::vector<uint8_t> octets);

    bool vide() const { return octets_.empty(); }
    const std::vector<uint8_t>& octets() const { return octets_; }
    int largeur() const; // bounding box, logical units
    int hauteur() const;
    // The height of its smallest font, logical units; 0 without a font.
    int plusPetitePolice() const;

    bool sauve(const std::filesystem::path& chemin) const;
    // Reads a metafile file; an unreadable or malformed file gives an empty one.
    static MetafileWindows charge(const std::filesystem::path& chemin);
    // Checks the placeable header and that every record lies inside the data.
    static bool valide(const std::vector<uint8_t>& octets);

    // Replays the records onto a painter, the bounding box mapped onto `cible`.
    void dessine(QPainter& painter, const QRectF& cible) const;

private:
    std::vector<uint8_t> octets_;
};

// Colours are Windows colour values: red in the low byte, blue in the high one.
using CouleurWindows = uint32_t;

enum class StyleTrait : uint16_t { Plein = 0,
                                   Tirets = 1,
                                   Points = 2,
                                   TiretPoint = 3,
                                   Aucun = 5 };

enum AlignementTexte : uint16_t {
    TexteGauche = 0,
    TexteDroite = 2,
    TexteCentre = 6,
    TexteHaut = 0,
    TexteBas = 8,
};

// Records drawing commands and produces a placeable metafile. Pens, brushes and
// fonts are created when they change and deleted once replaced.
class EcrivainMetafile {
public:
    EcrivainMetafile(int largeur, int hauteur);

    void stylo(CouleurWindows couleur, int largeur = 1, StyleTrait style = StyleTrait::Plein);
    void pinceau(CouleurWindows couleur);
    void pinceauVide();
    // Height in logical units; angle in tenths of a degree, counter-clockwise.
    void police(const std::string& nom, int hauteur, bool gras = false, bool italique = false,
                bool souligne = false, bool barre = false, int angle = 0);
    void couleurTexte(CouleurWindows couleur);
    void alignement(uint16_t alignement);

    void rectangle(int gauche, int haut, int droite, int bas);
    void ellipse(int gauche, int haut, int droite, int bas);
    void polygone(const std::vector<std::pair<int, int>>& points);
    void polyligne(const std::vector<std::pair<int, int>>& points);
    void ligne(int x1, int y1, int x2, int y2);
    // Text in UTF-8, written in Windows-1252.
    void texte(int x, int y, const std::string& texte);

    MetafileWindows termine();

private:
    void enregistrement(uint16_t fonction, const std::vector<int16_t>& mots);
    void enregistrementOctets(uint16_t fonction, const std::vector<uint8_t>& parametres);
    void points(uint16_t fonction, const std::vector<std::pair<int, int>>& points);
    int creeObjet(uint16_t fonction, const std::vector<uint8_t>& parametres);
    void selectionne(int& courant, int nouveau);

    int largeur_;
    int hauteur_;
    std::vector<uint8_t> corps_;
    std::vector<bool> objets_;
    uint32_t plusGrandEnregistrement_ = 0;
    int stylo_ = -1;
    int pinceau_ = -1;
    int police_ = -1;
};
