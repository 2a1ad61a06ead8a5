#include "game/payments/PaymentsTypes.h"

#include "game/payments/Demo_MoneyPayment.h"
#include "game/stacks/Demo_MoneyObject.h"

void RegisterPaymentsTypes(platform::TypeRegistry& r) {
    r.Component<Demo_MoneySource>("Demo_MoneySource");
    r.Component<Demo_MoneyCollector>("Demo_MoneyCollector");
    // What trigger filters may name: {"TypeName": "IValuedObjectSource", "GenericParameterTypeNames":
    // ["Demo_MoneyObject"]} and the like.
    r.Abstract<IValuedObjectSource<Demo_MoneyObject>>("IValuedObjectSource<Demo_MoneyObject>");
    r.Abstract<ResourceSourceBase<Demo_MoneyObject>>("ResourceSourceBase<Demo_MoneyObject>");
}
