#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class ControlModel;
class QWidget;

// Mirrors the control model onto the widgets and menu entries of a window,
// matched by objectName, and reports the user's actions back to the model.
// Changes made by the program are applied with the widgets' signals blocked,
// so only what the user does reaches the model as a user action.
class ControlBinder : public QObject
{
    Q_OBJECT
public:
    ControlBinder(ControlModel &model, QWidget *root, QObject *parent = nullptr);

    // Binds every declared control found under the root (widgets and actions).
    // Call again after adding widgets; bound objects are not bound twice.
    void bindAll();
    // Binds one object to the control of the same objectName.
    void bind(QObject *object);

private:
    void apply(const QString &name);
    void applyTo(QObject *object);

    ControlModel &m_model;
    QWidget *m_root;
    QHash<QString, QPointer<QObject>> m_bound;
};
