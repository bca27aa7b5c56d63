// Logic of the reports folder: statements, computations and layouts, no widgets.
