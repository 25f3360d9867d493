#pragma once

#include "print/Grapheur.h"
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
// Likewise for its charts, from the object's making to its end: the first
// chart that cannot be written for want of room ends the charts of the print,
// which stops as for its data (MessageArretGraphes); the message names the
// first of the two that failed.
class EcrituresImpression {
public:
    EcrituresImpression();
    // An open unit is rolled back.
    ~EcrituresImpression();
    EcrituresImpression(const EcrituresImpression&) = delete;
    EcrituresImpression& operator=(const EcrituresImpression&) = delete;

    // The print's writes so far put into the files, its unit kept open (a
    // want of room shows then, before the preview): false when one failed,
    // or a chart (the unit is then rolled back by signale).
    bool ecrites();
    // Ends the open unit: true when its writes landed; otherwise none did
    // (a chart that failed rolls it back).
    bool valide();
    // Rolls back the open unit and says why the print stops.
    void signale();
    // The fill of the preview run in the unit (a fresh one for a later
    // rendering), then the unit ended: a failed write stops the print
    // (ImpressionArretee with the message), before any page is drawn. A fill
    // that throws (ImpressionArretee of its own) rolls the unit back first.
    ProcRemplissage remplissage(ProcRemplissage remplit);

private:
    void ouvre();
    std::string message() const;

    std::optional<EchecsEcritureHF> silence_;
    std::optional<EchecEcritureHF> echec_;
    bool ouverte_ = false;
    bool donneesAvantGraphes_ = false; // a data write had failed when the first chart did
    EchecsGrapheur graphes_{[this] { donneesAvantGraphes_ = echec_ || (silence_ && silence_->premier()); }};
};

// "L'impression est arrêtée : ...": what could not be written where and why,
// that nothing was printed and, for want of room, what to do. `quoi` names
// what was not written ("les calculs de l'impression").
std::string MessageArretDonnees(const EchecEcritureHF& echec, const std::string& quoi);

// The same for the print's charts, which could not be written in the work
// folder for want of room.
std::string MessageArretGraphes(const EchecGrapheur& echec);
