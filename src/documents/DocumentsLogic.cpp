// Logic of the documents folder: statements, computations and layouts, no widgets.
