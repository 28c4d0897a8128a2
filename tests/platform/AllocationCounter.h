// Heap allocations made so far by this test program.
#pragma once

long AllocationCount();
