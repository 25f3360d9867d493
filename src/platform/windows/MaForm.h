#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QDialog;

// The window of the message box: a fixed dialog whose buttons set Choix and
// close it. Choix stays 0 when the dialog is closed without a button.
class TMaForm {
public:
    TMaForm();
    ~TMaForm();
    TMaForm(const TMaForm&) = delete;
    TMaForm& operator=(const TMaForm&) = delete;

    void Bouton1Click();
    void Bouton2Click();
    void Bouton3Click();
    void Bouton4Click();

    std::unique_ptr<QDialog> Fenetre;
    int32_t Choix = 0;

private:
    void choisit(int32_t choix);
};

// Builds the box on a TMaForm, shows it modally and returns its answer.
// Without a Qt application (a run with no display), the message goes to the
// error output and the answer is 0. `defaut`: the button Return answers
// (from 1) while no other has the focus.
int32_t afficheBoiteMessage(const std::string& titre, const std::string& message, uint16_t boutons, int32_t defaut = 1);
