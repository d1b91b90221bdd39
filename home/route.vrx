route.vrx - which way mail for other nodes goes.

Only lines that begin with "#" count.
  #ROUTE node via         mail for node is handed to the node via
  #ALIAS name node        a short name callers may type for a node
  #DEFAULT_ROUTE node     where mail goes when no route is known

#ROUTE Harbor Harbor
#ROUTE Ridge Harbor
#ALIAS hb Harbor
#DEFAULT_ROUTE Harbor
