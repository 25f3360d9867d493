#include "ifc/ApercuIFC.h"

#include "print/TFenAttente.h"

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
