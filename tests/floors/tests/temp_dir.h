// Stands for a header of the tests.
