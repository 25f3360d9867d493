/*
 * Shows a preview again while a flag asks for it, and stops printing when a valuation failed: a
 * window gets a message box, a print's fill an exception, with the same text for a missing amount.
 */
#include "ifc/ApercuIFC.h"

#include "ifc/ValorisationsImpression.h"

#include "print/EcrituresImpression.h"
#include "print/TFenAttente.h"
#include "services/BoiteMessage.h"

void VisualiserRelance(const ProcRemplissage& remplit, const std::string& argument)
{
    // Drops a request left by an earlier preview, so the first pass never waits; the reset inside
    // the loop means only a request raised during Visualiser repeats it.
    RelancerApercu = false;
    do {
        if (RelancerApercu)
            AttenteTheme();
        RelancerApercu = false;
        Visualiser(remplit, argument);
    } while (RelancerApercu);
}

bool ValorisationImprimable(const EchecEcritureHF* echec, const std::string& erreurMontant)
{
    // A write failure goes first, so at most one box appears.
    if (echec)
        BoiteMessage("Erreur", MessageArretDonnees(*echec, "la valorisation de cette fenêtre"), BoutonsOk);
    else if (!erreurMontant.empty())
        BoiteMessage("Erreur", MessageArretMontant(erreurMontant), BoutonsOk);
    else
        return true;
    return false;
}

std::string MessageArretMontant(const std::string& erreurMontant)
{
    return "L'impression est arrêtée : rien n'a été imprimé. " + erreurMontant;
}

void ArreteSansMontants(const ValorisationsImpression& valorisations)
{
    if (const std::string erreur = valorisations.erreurMontant(); !erreur.empty())
        throw ImpressionArretee(MessageArretMontant(erreur));
}
