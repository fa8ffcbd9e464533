// The pricing rules of the order item form, apart from the form: order_detail/item/PrecoDoItem.h.
#pragma once

#include "order_detail/item/PrecoDoItem.h"
