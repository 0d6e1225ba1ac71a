#pragma once
// What the parameter dialog needs of the main window, kept to an interface so the dialog's
// OK and Cancel can be exercised without a main window. GUI thread only.

#include <QString>

#include "protocol/datagram.h"

namespace zendrika {

class ParameterDialogHost
{
public:
    virtual ~ParameterDialogHost() = default;
    // Item 0 of the adapter table's address and mask selectors: the PC's own address and mask.
    virtual QString PcAddressText() const = 0;
    virtual QString PcMaskText() const = 0;
    virtual void DisableEditButton() = 0;
    // The dialog's entries as they stand, handed over at creation and after every change: an
    // acknowledgement is judged against them, also one that comes while the user edits.
    virtual void DialogFieldsChanged(const SetRequestTexts &fields) = 0;
    // Broadcasts the set request built from the dialog's fields as they stood at OK.
    virtual void StartConfigureWorker(const SetRequestTexts &fields) = 0;
    // Cancel: the focus to the address list, then row 0 in the four lists of the device table.
    virtual void FocusDeviceTableFirstRow() = 0;
};

} // namespace zendrika
