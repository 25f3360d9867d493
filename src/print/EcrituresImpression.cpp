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
    silence_.emplace();
    HTransactionDebut();
    ouverte_ = true;
}

bool EcrituresImpression::ecrites()
{
    if (ouverte_)
        HTransactionEcrit();
    return !echec_ && !(silence_ && silence_->premier());
}

bool EcrituresImpression::valide()
{
    if (!ouverte_)
        return !echec_;
    ouverte_ = false;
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
    return [this, remplit = std::move(remplit)](const std::string& cle) {
        if (!ouverte_ && !echec_)
            ouvre();
        remplit(cle);
        if (!valide())
            throw ImpressionArretee(message());
    };
}

std::string EcrituresImpression::message() const
{
    return MessageArretDonnees(echec_ ? *echec_ : EchecEcritureHF{hfDataFolder(), {}, {}, false},
                               "les calculs de l'impression");
}

std::string MessageArretDonnees(const EchecEcritureHF& echec, const std::string& quoi)
{
    std::string message
        = "L'impression est arrêtée : impossible d'enregistrer " + quoi + " dans le dossier de données « " + echec.dossier + " »";
    if (!echec.cause.empty())
        message += " : " + echec.cause;
    message += ". Rien n'a été imprimé et les données n'ont pas été modifiées.";
    if (echec.sansPlace)
        message += " Libérez de la place sur ce disque, puis relancez l'impression.";
    return message;
}
