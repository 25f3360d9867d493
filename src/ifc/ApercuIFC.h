#pragma once

#include "print/TFORM_imp.h"
#include "services/tables/HF.h"

#include <string>

// Shows the preview of `remplit` with `argument`, and again, after the
// "THEME" wait, for as long as the user changes the colour theme or the
// numbering (RelancerApercu).
void VisualiserRelance(const ProcRemplissage& remplit, const std::string& argument);

// Whether a window may print the valuation it shows: not when its writes
// failed (`echec`, as TTableauxIFC::echec gives it), nor when it gave no
// figure for an amount past what they hold (`erreurMontant`, as
// TTableauxIFC::erreurMontant gives it); the print's message
// (MessageArretDonnees, MessageArretMontant) says so instead.
bool ValorisationImprimable(const EchecEcritureHF* echec, const std::string& erreurMontant = {});

// "L'impression est arrêtée : rien n'a été imprimé. " and the error of the
// valuation that gave no figure (ErreurMontantIFC), which names the person,
// the cause and what to correct.
std::string MessageArretMontant(const std::string& erreurMontant);

class ValorisationsImpression;

// Stops a print's fill (ImpressionArretee, MessageArretMontant) when one of
// its valuations gave no figure: no page of a study without them is drawn.
void ArreteSansMontants(const ValorisationsImpression& valorisations);
