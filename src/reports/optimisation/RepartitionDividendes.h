#pragma once

#include "print/ReportFrame.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ReportTable;
class Tsimpression;

// What the two salary and dividend split documents share: the director's
// ("IWIMPDIVSAL") and the self-employed manager's ("IWIMPGDIVSAL"). They
// print the scenarios a study stored (one line per 5 % tranche of dividends,
// "NBLIGNE" lines, the recommended one marked "OK" under "TAB40" + line) and
// compute nothing. Chapter numbers are fixed; the manager's document words
// everything for a manager and never reads the print-style switch.
class TIMPRepartition : public ReportFrame {
public:
    using ReportFrame::ReportFrame;

    void Imprimer(const std::string& selection) override
    {
        reconstruite_ = selectionReconstruite(selection);
        LanceImpression(selection);
    }

    void ChapitreParametres();
    void ChapitreRepartitionBenefice();
    void ChapitreIncidenceIR();
    void ChapitreRevenuNet();
    void ChapitreIncidenceRetraite();
    void ChapitreIncidencePrevoyance();
    // The scenarios with the recommended one highlighted, and the mass it
    // spends; then the three scenarios side by side (whole profit as pay,
    // optimised split, whole profit as dividends): benefits and budget.
    void ChapitreSynthese();
    void ChapitreSynthesePrestations();

    // The value named P + c + r, column and row in plain decimal.
    static std::string cellule(const std::string& prefixe, int colonne, int ligne);

    // One header row: in the newer styles `nomme` ("THG", "TMG", "TBG";
    // empty: no row) on `layoutNouveau` (empty: `layout`); in the older styles
    // one cell definition per border code, in the theme's colour, on `layout`
    // (no code list: no row).
    struct Entete {
        std::string nomme;
        std::string layoutNouveau;
        bool ancien = true;
        std::vector<std::string> codes;
        std::string layout;
        std::vector<std::string> cellules; // none: a blank row
    };
    // The older style's row definition of those border codes on the layout:
    // [1H, 1HG] gives "(T)(G90)(AG7)(1H)(colour),(T)(G90)(AG7)(1HG)(colour)/" + layout.
    static std::string enteteAncien(const std::vector<std::string>& codes, const std::string& layout);

protected:
    virtual bool gerant() const = 0;
    // The item of the benefits synthesis: the request's `item` selects both
    // syntheses; a selection the preview rebuilt gives each its page group's
    // flag, the benefits' the next one.
    int itemPrestations(int item) const { return reconstruite_ ? item + 1 : item; }
    // The family title, heading of every chapter.
    std::string famille() const;
    bool nouveauStyle() const;

    // Outline entry, page kinds "1,1", the title band with `titre` as subtitle.
    void ouvre(Tsimpression& impression, const std::string& entree, const std::string& titre, int numero);
    void paragraphe(Tsimpression& impression, const std::string& texte, int lignes);
    // The first text when "BASE" is exactly "AUJOURDHUI", else the second.
    void reference(Tsimpression& impression, const std::string& aujourdhui, const std::string& autre, int lignes);
    // The header rows into `table`.
    void entetes(ReportTable& table, const std::vector<Entete>& lignes) const;
    // A table of its own: "TB/" + cadre, one "LB/" + lignes row per label |
    // value, "FB/" + cadre.
    void etiquettes(Tsimpression& impression, const std::string& cadre, const std::string& lignes,
                    const std::vector<std::pair<std::string, std::string>>& valeurs);
    // The body of a scenario table on layout `corps` into `table`: printed
    // columns 1 to `colonnes` of each line r from 1 to "NBLIGNE",
    // texte(column, r); the recommended line framed by blank rows; the
    // closing rows.
    void scenarios(ReportTable& table, const std::string& corps, int colonnes, bool ligneFermante,
                   const std::function<std::string(int, int)>& texte) const;
    // Value column c of line r of table P: columns 1 and 2 as stored, the
    // others grouped.
    static std::string valeurScenario(const std::string& prefixe, int colonne, int ligne);

    static std::string montant(const std::string& nom); // grouped + " €", "0 €" at 0
    static std::string montantPoint(const std::string& nom); // grouped + " €."
    static std::string pourcent(const std::string& nom); // decimal comma + " %"

    void repartitionBenefice(const std::string& prefixe, const std::string& entree, const std::string& titre,
                             int numero, bool madelin);
    void incidenceIR(const std::string& situation, const std::string& prefixe, const std::string& entree,
                     const std::string& titre, int numero);
    void revenuNet(const std::string& prefixe, const std::string& entree, const std::string& titre, int numero);
    void margesFinancement();

public:
    // The manager's acquired annuity of line r: value columns 6 minus 5 of
    // "TAB21", read as numbers (blanks removed, 0 when not a number), rounded
    // and grouped.
    static std::string renteAcquise(int ligne);

private:
    bool reconstruite_ = false;
    void referenceRetraite(Tsimpression& impression);
    // Label and value name of the contract parameters, printed with " %".
    static std::vector<std::pair<std::string, std::string>> parametresContrat();
};
