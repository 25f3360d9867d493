/*
 * Adapts a report document to the interface the table model draws on. Most calls pass straight
 * through; the work done here is turning table colours into print colours, measuring line spacing
 * with the canvas font, and tagging heading rows. The document is held by reference, so it must
 * outlive this object. beginHeadingRow and endHeadingRow share one saved role and must be called
 * in pairs.
 */
#include "print/ReportTableDocument.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/TextMetrics.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"

const Rcouleur& ReportTableDocument::couleur(TableColor c)
{
    if (c.kind == TableColor::Kind::ThemeMain)
        return ThemeCouleur.Couleur;
    // The range is checked before the array is indexed: numbers 1 to 14 pick a standard colour,
    // while 0 or 15 falls through to black, as does a colour of kind None.
    if (c.kind == TableColor::Kind::Standard && c.number >= 1 && c.number <= 14)
        return CouleursStandard[c.number];
    return RTF_NOIR;
}

float ReportTableDocument::PositionY()
{
    return document_.PositionY();
}

int ReportTableDocument::orientation() const
{
    return document_.Orientation;
}

float ReportTableDocument::frameLeft() const
{
    return document_.cadreGauche();
}

float ReportTableDocument::frameRight() const
{
    return document_.cadreDroite();
}

void ReportTableDocument::DebutTableau()
{
    document_.DebutTableau();
}

void ReportTableDocument::DebutRangee(float taille)
{
    document_.DebutRangee(taille);
}

void ReportTableDocument::AjouteColonneTableau(TableColor fond, TableColor trait, int stylePlume, int bordures,
                                               int largeurTrait, float largeur, int ombrage, int alignement)
{
    document_.AjouteColonneTableau(couleur(fond), couleur(trait), static_cast<std::uint8_t>(stylePlume), bordures,
                                   static_cast<float>(largeurTrait), largeur, ombrage, alignement);
}

void ReportTableDocument::MarqueTableau()
{
    document_.MarqueTableau();
}

void ReportTableDocument::NouvelleLigneTableau()
{
    document_.NouvelleLigneTableau();
}

bool ReportTableDocument::ChoisitPoliceNom(const std::string& nom)
{
    return document_.ChoisitPoliceNom(nom);
}

void ReportTableDocument::Taille(int points)
{
    document_.Taille(points);
}

void ReportTableDocument::StylePolice(int bits)
{
    document_.StylePolice(bits);
}

void ReportTableDocument::CouleurTexte(TableColor c)
{
    // A keyword that names no text colour gives an empty colour: black on the
    // page, the default colour in the RTF (never the previous cell's white).
    if (c.kind == TableColor::Kind::None)
        document_.CouleurTexte(Rcouleur{});
    else
        document_.CouleurTexte(couleur(c));
}

float ReportTableDocument::EcritCelluleTableau(const std::string& texte)
{
    return document_.EcritCelluleTableau(texte);
}

float ReportTableDocument::EcritCelluleBornee(const std::string& texte, int avant, int apres)
{
    return document_.EcritCelluleTableau(texte, avant, apres);
}

void ReportTableDocument::DessineTableau()
{
    document_.DessineTableau();
}

void ReportTableDocument::ReinitMarges()
{
    document_.ReinitMarges();
}

float ReportTableDocument::basDePage()
{
    return static_cast<float>(document_.Canevas.bodyBottomMm());
}

float ReportTableDocument::interligne(const std::string& face, float taille)
{
    // Works on a copy of the canvas font, so measuring leaves the drawing font unchanged. An empty
    // face or a size of 0 or less keeps the current value: an empty face with size 8 measures the
    // current face at 8 points.
    platform::page::FontSpec police = document_.Canevas.font();
    if (!face.empty())
        police.face = face;
    if (taille > 0)
        police.sizePt = taille;
    return static_cast<float>(platform::page::TextMetrics::lineSpacingMm(police));
}

std::optional<platform::page::FontSpec> ReportTableDocument::policeMesure()
{
    return document_.Canevas.font();
}

void ReportTableDocument::beginHeadingRow()
{
    // There is a single slot for the previous role. A second begin before the end would save
    // Heading over it, and the text after the table would then keep the heading role.
    roleAvantEntete_ = document_.Canevas.textRole();
    document_.Canevas.setTextRole(platform::page::TextRole::Heading);
}

void ReportTableDocument::endHeadingRow()
{
    document_.Canevas.setTextRole(roleAvantEntete_);
}
