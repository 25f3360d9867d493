#pragma once

#include "print/ReportFrame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// "IWPIMPSOC": the company section of a study. Chapters: item 3 the company
// (identity, administrative data, partners), item 4 its collective agreement
// with the agreement's indemnity provisions read from table IFC, item 5 the
// legal minimum, item 6 the departure option and the medal parameters. No
// divider page. The parts that only the full social audit prints are left
// out under the "IFC" edition.
class TIMPSOC : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void ChapitreEntreprise();
    void ChapitreConventionCollective();
    void ChapitreMinimumLegal();
    void ChapitreParametresGratification();

    // One indemnity rule of the agreement as loaded.
    struct RegleConvention {
        std::string code;
        std::string categorie; // "1" to "5"
        std::string typeDepart; // "1" retirement, "2" voluntary departure, "3" dismissal
        int ageDe = 0, ageA = 99;
        int ancDe = 0, ancA = 99; // the profession seniority band when the rule uses one
        double moisFixes = 0, moisParAnnee = 0;
        double premiereAnnee = 0;
        double maximum = 999;
    };

    // The agreement's provisions: allocate, load, print, free.
    void AlloueTablesConvention();
    void LibereTablesConvention();
    // Loads the rules of the agreement (first five characters of `code`) from
    // "IFC_U" for codes starting with "1", else from "IFC", sorted by
    // category, kind, first age and first seniority; IFC is mapped back to
    // "IFC" afterwards.
    void ChargeConventionIFC(const std::string& code);
    // The remarks of the CCN record buffer, then the scales category by
    // category.
    void ImprimeDispositionsConvention(Tsimpression& impression);
    // The five category lists, identical categories told as such.
    void ImprimeBaremes(Tsimpression& impression);
    // One line of the tagged text ("#RETOUR", "#DEBUTTAB", "#LIGNE",
    // "#TABCOL1", "#TABCOL2", "#FINTAB"; plain text otherwise).
    void ImprimeTexteBalise(Tsimpression& impression, const std::string& ligne);

    // The tagged text of category c (1 to 5) for the loaded rules; empty
    // when they grant that qualification no months (its persons are valued
    // by the legal minimum).
    std::vector<std::string> texteCategorie(int c) const;

    const std::vector<RegleConvention>& Regles() const { return regles_; }
    bool AncienneteProfession = false; // a loaded rule uses the profession seniority band
    bool SansDisposition = false; // the rules grant no qualification months, agreement handled

protected:
    Settings settings() override;

private:
    void titreSection(Tsimpression& impression, const std::string& texte);
    void pageBasse(Tsimpression& impression);
    void typesManquants(Tsimpression& impression, const std::vector<std::string>& lignes, size_t de);

    bool pleinAudit_ = false;
    std::vector<RegleConvention> regles_;
    std::array<bool, 6> avecMois_{};
    bool blocCourt_ = false; // printing a category's block of a title and one line // by qualification 1 to 5 (ConventionAccordeMois)
    std::array<std::vector<std::string>, 6> listes_; // 1 to 5
};
