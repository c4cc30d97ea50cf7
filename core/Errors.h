#pragma once

#include <QString>
#include <stdexcept>

// An error that stops the operation that raised it. Handlers do not catch it;
// the general error handler shows its text and the program carries on.
class VelorinError : public std::runtime_error
{
public:
    explicit VelorinError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Raised by the settings store (file missing, statement failed, ...).
class StoreError : public VelorinError
{
public:
    using VelorinError::VelorinError;
};

// Raised by a media player (no file open, file cannot be opened, ...).
class PlayerError : public VelorinError
{
public:
    using VelorinError::VelorinError;
};

// A media player could not reach the sound output (no sound server, or it
// went away): the file itself may be fine, and the same sound may play once
// the output is back.
class OutputError : public PlayerError
{
public:
    using PlayerError::PlayerError;
};

// A text that should be a whole number is not one.
class ConversionError : public VelorinError
{
public:
    using VelorinError::VelorinError;
};

// Converts a stored decimal text to an int the way every reader of a number
// column does; throws ConversionError with the usual message otherwise.
int toWholeNumber(const QString &text);
