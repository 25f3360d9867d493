#include "ifc/ApercuIFC.h"

#include "print/EcrituresImpression.h"
#include "print/TFenAttente.h"
#include "services/BoiteMessage.h"

void VisualiserRelance(const ProcRemplissage& remplit, const std::string& argument)
{
    RelancerApercu = false;
    do {
        if (RelancerApercu)
            AttenteTheme();
        RelancerApercu = false;
        Visualiser(remplit, argument);
    } while (RelancerApercu);
}

bool ValorisationImprimable(const EchecEcritureHF* echec)
{
    if (!echec)
        return true;
    BoiteMessage("Erreur", MessageArretDonnees(*echec, "la valorisation de cette fenêtre"), BoutonsOk);
    return false;
}
