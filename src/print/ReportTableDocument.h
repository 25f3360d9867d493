#pragma once

#include "print/TTableau.h"

class Timp_rtf_document;
struct Rcouleur;

// The table model's view of a report document: table colours become print
// colours (a standard colour, or the theme's main colour), the rest goes
// straight to the document, which draws on the page and into the RTF.
class ReportTableDocument final : public TableDocument {
public:
    explicit ReportTableDocument(Timp_rtf_document& document)
        : document_(document)
    {
    }

    float PositionY() override;
    int orientation() const override;
    float frameLeft() const override;
    float frameRight() const override;

    void DebutTableau() override;
    void DebutRangee(float taille) override;
    void AjouteColonneTableau(TableColor fond, TableColor trait, int stylePlume, int bordures, int largeurTrait,
                              float largeur, int ombrage, int alignement) override;
    void MarqueTableau() override;
    void NouvelleLigneTableau() override;
    bool ChoisitPoliceNom(const std::string& nom) override;
    void Taille(int points) override;
    void StylePolice(int bits) override;
    void CouleurTexte(TableColor couleur) override;
    float EcritCelluleTableau(const std::string& texte) override;
    float EcritCelluleBornee(const std::string& texte, int avant, int apres) override;
    void DessineTableau() override;
    void ReinitMarges() override;
    float basDePage() override;
    float interligne(const std::string& face, float taille) override;
    std::optional<platform::page::FontSpec> policeMesure() override;
    void beginHeadingRow() override;
    void endHeadingRow() override;

    // The print colour of a table colour; black for none.
    static const Rcouleur& couleur(TableColor c);

private:
    Timp_rtf_document& document_;
    platform::page::TextRole roleAvantEntete_ = platform::page::TextRole::Body;
};
