#pragma once
// What the parameter dialog needs of the main window, kept to an interface so the dialog's
// OK and Cancel can be exercised without a main window. GUI thread only.

#include <QString>

namespace zendrika {

class ParameterDialogHost
{
public:
    virtual ~ParameterDialogHost() = default;
    // Item 0 of the adapter table's address and mask selectors: the PC's own address and mask.
    virtual QString PcAddressText() const = 0;
    virtual QString PcMaskText() const = 0;
    virtual void DisableEditButton() = 0;
    // Reads the dialog's fields and broadcasts the set request.
    virtual void StartConfigureWorker() = 0;
    // Cancel: the focus to the address list, then row 0 in the four lists of the device table.
    virtual void FocusDeviceTableFirstRow() = 0;
};

} // namespace zendrika
