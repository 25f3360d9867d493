#pragma once

#include <cstdint>
#include <string>

// Small routines shared by the windows the system opens: the saved window
// position, the distributors' branding, the tools-menu entries, a deletion
// confirmation and the module hooks.

// The saved position and size of the windows (left, top, width, height);
// all 0 at start, which leaves every window where the runtime puts it.
struct SavedWindowPosition {
    int16_t left = 0;
    int16_t top = 0;
    int16_t width = 0;
    int16_t height = 0;
};
extern SavedWindowPosition savedWindowPosition;

// Applies the saved position to the current window; nothing while it is 0.
void PositionneFenetre();
// The distributor's picture ("BRENMOOR") and the publisher's colours
// ("MAISONLESTRANGE") on the current window.
void AfficheImageDistributeur();
void AfficheImageEditeur();

// Tools menu: the tools program "VEKOUTIL.EXE" of the current folder, run and
// waited for (all tables closed first).
void LanceOutils();
// The tips window; unless `force`, not shown when the user turned it off
// (parameter "PE_SAVOIR").
void OuvreSavoir(bool force);
// The version window.
void AfficheVersion();

// Module hooks: nothing to do.
void InitialiseModule();
void TermineModule();
void RafraichitModule();

// "Voulez-vous vraiment supprimer cette fiche ?": true for yes; Return
// answers « Non », which keeps the card.
bool DemandeConfirmation();

// Closes every table; the folder change it once made is no longer sent.
void ChangeRepertoire(const std::string& dossier, const std::string& sousDossier);
