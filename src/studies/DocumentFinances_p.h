#pragma once

#include <functional>
#include <string>

// What the sections of the finance document share (DocumentFinances*.cpp).
namespace document_finances {

// A chart colour as "$BBGGRR": a "$…" text kept, a palette number written out.
std::string CouleurLegende(const std::string& couleur);

// The chart file of `genre` ("BIL", "RES", "FONC", "LIQ") and year in the work folder.
std::string FichierGraphe(const std::string& genre, int annee);

// The year columns of the rubric tables, from the study period of the company
// in the SOCIETE buffer (its start and end dates) and the study years: column
// 2 the closing year Y, column 3 Y - 1 and column 4 Y - 2 when the study holds
// them.
struct ColonnesAnnees {
    std::string cloture; // first four characters of the study's end date
    std::string debut; // and of its start date
    int annee = 0; // Y
    int depart = 0; // the start year S
    bool etudePrecedente = false; // the study years hold Y - 1 (column 3 of the amounts)
    bool etudeAnterieure = false; // and Y - 2 (column 4)
    bool precedente = false; // column 3 of the headings and charts: also Y - 1 not before S
    bool anterieure = false; // column 4 of the headings and charts

    ColonnesAnnees();

    // The column 2 to 4 of a RESULTAT row of that year; 0 when none takes it.
    // A row before the start year counts nowhere; `parNombre` compares the
    // closing year as a number rather than as the date's text.
    int colonne(const std::string& anneeLigne, bool parNombre = false) const;
};

// One RESULTAT row as the sections read it.
struct LigneResultat {
    std::string rubrique;
    std::string libelle;
    std::string annee;
    double montant = 0;
};

// The open company's RESULTAT rows whose rubric begins with `debut`, in key
// order (rubric, then year), each handed to `ligne`.
void ParcourtResultat(const std::string& debut, const std::function<void(const LigneResultat&)>& ligne);

} // namespace document_finances
