/*
 * Wraps the fill of a print in one transaction and turns its failures into a single message. The
 * constructor opens the unit; `ecrites` can flush it midway, then `valide` commits it or `signale`
 * rolls it back, both clearing `ouverte_` so that the destructor has nothing left to undo.
 * Failures gather in `silence_` while the unit is open; the one copied to `echec_` outlives it.
 */
#include "print/EcrituresImpression.h"

#include "services/BoiteMessage.h"

EcrituresImpression::EcrituresImpression()
{
    ouvre();
}

EcrituresImpression::~EcrituresImpression()
{
    if (ouverte_)
        HTransactionAnnule();
}

void EcrituresImpression::ouvre()
{
    // The holder is made before the transaction begins and dropped after it ends, so it spans the
    // whole unit.
    silence_.emplace();
    HTransactionDebut();
    ouverte_ = true;
}

bool EcrituresImpression::ecrites()
{
    if (graphes_.premier())
        return false;
    if (ouverte_)
        HTransactionEcrit();
    // Once the unit has ended `silence_` is empty, and `echec_` alone tells the outcome.
    return !echec_ && !(silence_ && silence_->premier());
}

bool EcrituresImpression::valide()
{
    // With no unit open this repeats the known outcome and commits nothing twice.
    if (!ouverte_)
        return !echec_ && !graphes_.premier();
    ouverte_ = false;
    if (graphes_.premier()) {
        HTransactionAnnule();
        // Copied before `silence_` goes, since `message` takes the data failure from `echec_`.
        if (silence_->premier())
            echec_ = *silence_->premier();
        silence_.reset();
        return false;
    }
    const bool enregistrees = HTransactionFin();
    if (const EchecEcritureHF* premier = silence_->premier())
        echec_ = *premier;
    else if (!enregistrees)
        // Cancelled by a step of its own: nothing failed to say but the folder.
        echec_ = EchecEcritureHF{hfDataFolder(), {}, {}, false};
    silence_.reset();
    return !echec_;
}

void EcrituresImpression::signale()
{
    if (ouverte_) {
        ouverte_ = false;
        HTransactionAnnule();
    }
    if (silence_ && silence_->premier())
        echec_ = *silence_->premier();
    silence_.reset();
    BoiteMessage("Erreur", message(), BoutonsOk);
}

ProcRemplissage EcrituresImpression::remplissage(ProcRemplissage remplit)
{
    // The lambda holds `this`, so the object must outlive the returned function. The first run
    // uses the constructor's unit; a later one opens its own, unless a data failure is already
    // kept.
    return [this, remplit = std::move(remplit)](const std::string& cle) {
        if (!ouverte_ && !echec_)
            ouvre();
        try {
            remplit(cle);
        } catch (...) {
            // A fill that stops the print itself: its writes are undone
            // before it says why.
            if (ouverte_) {
                ouverte_ = false;
                HTransactionAnnule();
            }
            silence_.reset();
            throw;
        }
        if (!valide())
            throw ImpressionArretee(message());
    };
}

std::string EcrituresImpression::message() const
{
    // The first of the two that failed.
    if (graphes_.premier() && !donneesAvantGraphes_)
        return MessageArretGraphes(*graphes_.premier());
    // Without a kept failure the text names the data folder and gives no cause.
    return MessageArretDonnees(echec_ ? *echec_ : EchecEcritureHF{hfDataFolder(), {}, {}, false},
                               "les calculs de l'impression");
}

namespace {

// "L'impression est arrêtée : impossible d'enregistrer <quoi> dans <ou>[ :
// <cause>]. ..."
std::string messageArret(const std::string& quoi, const std::string& ou, const std::string& cause, bool sansPlace)
{
    std::string message = "L'impression est arrêtée : impossible d'enregistrer " + quoi + " dans " + ou;
    if (!cause.empty())
        message += " : " + cause;
    message += ". Rien n'a été imprimé et les données n'ont pas été modifiées.";
    if (sansPlace)
        message += " Libérez de la place sur ce disque, puis relancez l'impression.";
    return message;
}

} // namespace

std::string MessageArretDonnees(const EchecEcritureHF& echec, const std::string& quoi)
{
    return messageArret(quoi, "le dossier de données « " + echec.dossier + " »", echec.cause, echec.sansPlace);
}

std::string MessageArretGraphes(const EchecGrapheur& echec)
{
    return messageArret("les graphiques de l'impression", "le dossier de travail « " + echec.dossier + " »", echec.cause,
                        true);
}
