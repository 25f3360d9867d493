#pragma once

#include "print/ReportFrame.h"

#include <string>
#include <vector>

class Tsimpression;

// "IWIMPSALTNS": a salaried manager who becomes self-employed (TNS): pay,
// charges, retirement and provident benefits side by side ("Salarié",
// "T.N.S.", "Écart"), the complements he wants within the Madelin limits and
// what they cost year by year. Items 4 to 6, chapters numbered 2 to 4.
class TIMPSALTNS : public ReportFrame {
public:
    using ReportFrame::ReportFrame;
    void ChapitreComparaison();
    void ChapitreComplement();
    void ChapitreCout();

    // A complement or a right counts when the stored amount, blanks removed,
    // is above 1 ("1 500" and "1500.50" count, "1" does not).
    static bool souhaite(const std::string& nom);

protected:
    Settings settings() override;

private:
    void ouvre(Tsimpression& impression, const std::string& entree, int numero, const std::string& titre);
    void paragraphe(Tsimpression& impression, const std::string& texte);
    // The three-column "Salarié" / "T.N.S." / "Écart" table.
    struct Ligne {
        const char* libelle;
        const char* nom; // + "1", "2", "3"
        bool g94;
    };
    void tableauComparaison(Tsimpression& impression, const std::vector<Ligne>& lignes, const char* total,
                            const char* nomTotal);
    // The comparison chapter's three parts.
    void comparaisonCouts(Tsimpression& impression);
    void comparaisonRetraite(Tsimpression& impression);
    void comparaisonPrevoyance(Tsimpression& impression);
    // The complement chapter's parts.
    void margesMadelin(Tsimpression& impression, bool retraite, bool prevoyance);
    void complementRetraite(Tsimpression& impression);
    void complementPrevoyance(Tsimpression& impression);
};
