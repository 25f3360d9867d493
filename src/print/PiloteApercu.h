#pragma once

class TFORM_imp;

// Runs the preview form once a run is set up: the modal dialog a person uses,
// or, in a scripted session, the script's preview steps ("preview untick N",
// "preview pdf PATH", "preview pdf" for the temporary document, "preview
// close", ...) on the offscreen form, with no modal loop.
class PiloteApercu {
public:
    virtual ~PiloteApercu() = default;
    // Shows and fills the form (TFORM_imp::Remplit), then runs it until it
    // closes. A failure while filling or in a step leaves the form closed;
    // the dialog keeps it for TFORM_imp::Affiche (TFORM_imp::Echoue), the
    // script's driver lets it through.
    virtual void Conduit(TFORM_imp& forme) = 0;
};

// The driver of the session: the script's while a window script runs, else
// the person's.
PiloteApercu& piloteApercu();
