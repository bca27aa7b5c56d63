// Logic of the printing folder: statements, computations and layouts, no widgets.
