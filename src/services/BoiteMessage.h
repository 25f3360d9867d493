#pragma once

#include "platform/windows/MessageBox.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

// The modal message box that the system shows by itself when no window of the
// runtime fits (platform/windows/MessageBox.h). Answers: the button number (1
// to 4), 0 when the box was closed without a button.

// `defaut`: the button Return answers (from 1).
int32_t BoiteMessage(const std::string& titre, const std::string& message, uint16_t boutons, int32_t defaut = 1);
// Title "Information", button "Ok".
int32_t MessageInformation(const std::string& message);
// Title "Information".
int32_t MessageInformationChoix(const std::string& message, uint16_t boutons);

// The first value when the condition holds, else the second.
template <class T>
T SiVariant(bool condition, const T& siVrai, const T& siFaux)
{
    return condition ? siVrai : siFaux;
}

// A procedure run by SiProcedure: with the text when one is given, else
// without argument.
using ProcedureTexte = std::function<void(const std::optional<std::string>& texte)>;

// Runs `siVrai` (with `texteVrai` unless empty) when the condition holds, else
// `siFaux` (with `texteFaux` unless empty). An error raised by the procedure
// is dropped.
void SiProcedure(bool condition, const ProcedureTexte& siVrai, const ProcedureTexte& siFaux,
                 const std::string& texteVrai, const std::string& texteFaux);
