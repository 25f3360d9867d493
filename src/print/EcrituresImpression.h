#pragma once

#include "print/TFORM_imp.h"
#include "services/tables/HF.h"

#include <optional>
#include <string>

// The writes of one print in the data folders (the rows its valuations
// complete, its work rows, the choices it reads back), as one unit of work
// from its first write to the end of its fill: they land together, before
// the pages are drawn, or not at all. While the unit is open the engine says
// no write failure: the print stops at the end of its step and says it once
// (MessageArretDonnees), prints nothing and leaves the data as they were.
class EcrituresImpression {
public:
    EcrituresImpression();
    // An open unit is rolled back.
    ~EcrituresImpression();
    EcrituresImpression(const EcrituresImpression&) = delete;
    EcrituresImpression& operator=(const EcrituresImpression&) = delete;

    // The print's writes so far put into the files, its unit kept open (a
    // want of room shows then, before the preview): false when one failed
    // (the unit is rolled back).
    bool ecrites();
    // Ends the open unit: true when its writes landed; otherwise none did.
    bool valide();
    // Rolls back the open unit and says why the print stops.
    void signale();
    // The fill of the preview run in the unit (a fresh one for a later
    // rendering), then the unit ended: a failed write stops the print
    // (ImpressionArretee with the message), before any page is drawn.
    ProcRemplissage remplissage(ProcRemplissage remplit);

private:
    void ouvre();
    std::string message() const;

    std::optional<EchecsEcritureHF> silence_;
    std::optional<EchecEcritureHF> echec_;
    bool ouverte_ = false;
};

// "L'impression est arrêtée : ...": what could not be written where and why,
// that nothing was printed and, for want of room, what to do. `quoi` names
// what was not written ("les calculs de l'impression").
std::string MessageArretDonnees(const EchecEcritureHF& echec, const std::string& quoi);
