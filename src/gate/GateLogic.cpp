// Logic of the gate folder: statements, computations and layouts, no widgets.
