// The item row's state, as the parts of the item form read it.
#include "order_detail/item/VisaoDoItem.h"

#include "db/DBTables.h"

bool TVisaoDoItem::Inserindo() const {
    TQuery* item = Item ? Item() : nullptr;
    return item != nullptr && item->State() == dsInsert;
}

bool TVisaoDoItem::Editando() const {
    TQuery* item = Item ? Item() : nullptr;
    return item != nullptr && item->State() == dsEdit;
}

TComponent* TVisaoDoItem::Dialogos() const {
    TComponent* dono = DonoDosDialogos ? DonoDosDialogos() : nullptr;
    return dono != nullptr ? dono : Dono;
}
