// Heap allocations made so far by this program. Linking the counter replaces
// the global operator new for the whole program; only programs that call
// AllocationCount() pull it in from the support library.
#pragma once

long AllocationCount();
